// The race scene as the window sees it: every visible thing names a model that loads, the rider's body
// follows its rig, the bike's wheels spin with their objects, and the scenery the track files place is
// all in data/models/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "bike/BikeControl.hpp"
#include "combat/respawnerScript.hpp"
#include "platform/media/Light.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/media/MeshFilter.hpp"
#include "platform/media/MeshRenderer.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/render/ClipSynth.hpp"
#include "platform/render/ModelInstances.hpp"
#include "race/GamePlayManager.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/GameScenes.hpp"
#include "platform/core/Paths.hpp"
#include "scenes/TrackBuilder.hpp"
#include "scenes/TrackData.hpp"
#include "state/GameConstants.hpp"

using namespace eng;

namespace {

/// Whether the object or something under it draws a model or a mesh, whatever is switched on now.
bool drawsSomething(const GameObject& o) {
    const auto* f = o.GetComponent<MeshFilter>();
    if (o.GetComponent<MeshRenderer>() && f && (!f->model.empty() || (f->mesh && !f->mesh->triangles.empty())))
        return true;
    for (Transform* c : o.transform().children())
        if (drawsSomething(c->gameObject())) return true;
    return false;
}

bool hasSolidCollider(const GameObject& o) {
    for (const auto& c : o.components())
        if (auto* col = dynamic_cast<const Collider*>(c.get()); col && !col->isTrigger()) return true;
    for (Transform* c : o.transform().children())
        if (hasSolidCollider(c->gameObject())) return true;
    return false;
}

class SceneModelsTest : public ::testing::Test {
protected:
    Engine engine;
    eng::PrivateDataDir data{"models-scene"};
    std::filesystem::path dir = data.path();

    void SetUp() override {
        PlayerPrefs::close();
        GameConstants::resetToInitial();
        GameScenes::registerAll(engine);
        // As in the window: the land, the road and the scenery are built.
        Application::headless = false;
    }
    void TearDown() override {
        Application::headless = true;
        PlayerPrefs::close();
        GameConstants::resetToInitial();
    }
};

}  // namespace

TEST_F(SceneModelsTest, EveryModelOfTheRaceSceneLoadsAndHangsOnWhatMovesIt) {
    GameConstants::activeMode = 2;
    GameConstants::activeLevel = 3;
    GameConstants::activeCharacter = 4;
    GameConstants::activePlayer = 6;
    ASSERT_TRUE(engine.loadSceneNow(GamePlayScene::name));
    engine.step(1.0 / 60);
    GamePlayManager* gpm = Object::FindObjectOfType<GamePlayManager>();
    ASSERT_TRUE(gpm && gpm->player);

    ModelLibrary library;
    std::vector<ModelDraw> draws;
    std::set<std::string> drawn;
    std::size_t filters = 0;
    for (MeshFilter* f : Object::FindObjectsOfType<MeshFilter>()) {
        if (f->model.empty()) continue;
        ++filters;
        EXPECT_TRUE(f->gameObject().GetComponent<MeshRenderer>()) << f->gameObject().name << " draws nothing";
        std::size_t before = draws.size();
        ModelInstances::collect(*f, library, draws);
        EXPECT_GT(draws.size(), before) << f->model << " on " << f->gameObject().name;
        for (std::size_t i = before; i < draws.size(); ++i) drawn.insert(draws[i].model->name);
    }
    // The chosen bike, its wheels and fork, the rider's six limbs in outfit 6, four cars with beacons, the
    // marshal, the gates and the snow track's scenery.
    for (const char* name : {"bike04#Frame", "bike04#WheelFront", "bike04#WheelBack", "bike04#Fork", "rider06#Torso",
                             "rider06#Head", "rider06#LeftLeg", "car-hatch", "car-pickup", "car-buggy", "car-suv", "beacon",
                             "marshal", "finish-arch", "start-gate", "checkpoint-flag", "tree-pine-snow"})
        EXPECT_TRUE(drawn.count(name)) << name;
    EXPECT_FALSE(drawn.count("tree-pine")) << "the snow track's trees wear snow";
    EXPECT_FALSE(drawn.count("bike01#Frame")) << "only the chosen bike is active";
    EXPECT_GT(filters, 100u);

    // The front wheel's model is drawn where the wheel object is, and turns with it.
    BikeControl* bike = gpm->player->GetComponent<BikeControl>();
    ASSERT_TRUE(bike);
    Transform& wheel = *bike->bikeWheels.wheels.wheelFront;
    MeshFilter* wheelFilter = wheel.gameObject().GetComponent<MeshFilter>();
    ASSERT_TRUE(wheelFilter);
    draws.clear();
    ModelInstances::collect(*wheelFilter, library, draws);
    ASSERT_EQ(draws.size(), 1u);
    Vector3 at = draws[0].world.MultiplyPoint({});
    EXPECT_LT((at - wheel.position()).magnitude(), 1e-3f);
    const Vector3 size = draws[0].model->boundsMax - draws[0].model->boundsMin;
    EXPECT_NEAR(size.y, 2 * bike->bikeWheels.setting.Radius, 0.05f) << "the wheel model is the wheel's size";
}

namespace {

/// The world box round everything `f` draws (each model's box, its corners carried to the world).
Bounds drawnBox(const MeshFilter& f, ModelLibrary& library) {
    std::vector<ModelDraw> draws;
    ModelInstances::collect(f, library, draws);
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const ModelDraw& d : draws)
        for (int k = 0; k < 8; ++k) {
            const Vector3 c{k & 1 ? d.model->boundsMax.x : d.model->boundsMin.x, k & 2 ? d.model->boundsMax.y : d.model->boundsMin.y,
                            k & 4 ? d.model->boundsMax.z : d.model->boundsMin.z};
            const Vector3 w = d.world.MultiplyPoint(c);
            lo = Vector3::Min(lo, w);
            hi = Vector3::Max(hi, w);
        }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

bool touch(const Bounds& a, const Bounds& b, float gap) {
    return std::fabs(a.center.x - b.center.x) <= a.extents.x + b.extents.x + gap &&
           std::fabs(a.center.y - b.center.y) <= a.extents.y + b.extents.y + gap &&
           std::fabs(a.center.z - b.center.z) <= a.extents.z + b.extents.z + gap;
}

}  // namespace

// The gun of an armed race is drawn on the bike, touching its frame, and clear of the rider's helmet (it
// hung in the air above the rider's head, where only its shots start).
TEST_F(SceneModelsTest, TheBikesGunIsDrawnOnItsHandlebars) {
    GameConstants::activeMode = 1;
    GameConstants::activeLevel = 1;
    ASSERT_TRUE(engine.loadSceneNow(GamePlayScene::name));
    engine.step(1.0 / 60);
    GamePlayManager* gpm = Object::FindObjectOfType<GamePlayManager>();
    ASSERT_TRUE(gpm && gpm->player);
    ModelLibrary library;
    const MeshFilter *gun = nullptr, *frame = nullptr, *head = nullptr;
    for (MeshFilter* f : gpm->player->GetComponentsInChildren<MeshFilter>()) {
        if (f->model == "gun-bike") gun = f;
        std::vector<ModelDraw> draws;
        ModelInstances::collect(*f, library, draws);
        for (const ModelDraw& d : draws) {
            if (d.model->name.ends_with("#Frame")) frame = f;
            if (d.model->name.ends_with("#Head")) head = f;
        }
    }
    ASSERT_TRUE(gun && frame && head);
    const Bounds g = drawnBox(*gun, library), b = drawnBox(*frame, library);
    EXPECT_TRUE(touch(g, b, 0.05f)) << "gun at " << g.center.y << " m, frame top at " << b.max().y << " m";
    // The helmet: the head's own model box round its bone, alone.
    std::vector<ModelDraw> draws;
    ModelInstances::collect(*head, library, draws);
    for (const ModelDraw& d : draws)
        if (d.model->name.ends_with("#Head")) {
            const Vector3 c = d.world.MultiplyPoint((d.model->boundsMin + d.model->boundsMax) * 0.5f);
            const Bounds helmet{c, (d.model->boundsMax - d.model->boundsMin) * 0.5f};
            EXPECT_FALSE(touch(g, helmet, 0.0f)) << "the gun clears the rider's head";
        }
}

// Every scene of the build list: each model a filter names loads, and each clip a source names has a sound.
TEST_F(SceneModelsTest, EveryMenuAndRaceSceneHasItsModelsAndSounds) {
    ModelLibrary library;
    for (const char* scene : {"Splash", "MainMenu", "ModeSelection", "LevelSelection", "CharacterSelection",
                              "BikerSelection", "VehicleSelection", "GamePlay"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(engine.loadSceneNow(scene));
        engine.step(1.0 / 60);
        for (MeshFilter* f : Object::FindObjectsOfType<MeshFilter>(true)) {
            if (f->model.empty()) continue;
            std::vector<ModelDraw> draws;
            ModelInstances::collect(*f, library, draws);
            EXPECT_FALSE(draws.empty()) << f->model << " on " << f->gameObject().name;
        }
        // Nothing is left to the window's stand-in boxes: every solid body wears a model, and every
        // renderer has something to draw, itself or under it (a glowing light draws itself).
        std::set<const Transform*> bones;  // a rigged body's limbs: its model is drawn at them
        for (MeshFilter* f : Object::FindObjectsOfType<MeshFilter>(true)) bones.insert(f->bones.begin(), f->bones.end());
        for (Rigidbody* body : Object::FindObjectsOfType<Rigidbody>(true)) {
            if (!bones.count(&body->transform()) && hasSolidCollider(body->gameObject())) {
                EXPECT_TRUE(drawsSomething(body->gameObject())) << body->gameObject().name << " would be a box";
            }
        }
        for (MeshRenderer* r : Object::FindObjectsOfType<MeshRenderer>(true))
            if (!r->GetComponent<MeshFilter>() && !drawsSomething(r->gameObject()) && !r->GetComponent<Light>())
                ADD_FAILURE() << r->gameObject().name << " (" << r->material << ") has nothing to draw";
        // Boats are launched from templates: each template dresses its copy in a model that loads.
        for (respawnerScript* dock : Object::FindObjectsOfType<respawnerScript>(true))
            for (const Prefab* boat : {&dock->smallBoat, &dock->mediumBoat, &dock->largeBoat}) {
                GameObject& copy = engine.activeScene().CreateGameObject(boat->name);
                boat->build(copy);
                auto* f = copy.GetComponent<MeshFilter>();
                ASSERT_TRUE(f && !f->model.empty()) << boat->name;
                std::vector<ModelDraw> draws;
                ModelInstances::collect(*f, library, draws);
                EXPECT_FALSE(draws.empty()) << f->model;
                Object::Destroy(&copy);
            }
        for (AudioSource* a : Object::FindObjectsOfType<AudioSource>(true)) {
            if (a->clip) {
                EXPECT_FALSE(ClipSynth::make(a->clip->name).empty()) << a->clip->name << " on " << a->gameObject().name;
            }
        }
    }
    for (int i = 0; i < TrackBuilder::kTrackCount; ++i) {
        TrackData t = TrackBuilder::load(i);
        for (const TrackData::Surface* s : {&t.mud, &t.snow})
            for (const std::string& clip : {s->groundSound, s->brakeSound}) EXPECT_FALSE(ClipSynth::make(clip).empty()) << clip;
    }
}

TEST(TrackScenery, EveryPropOfEveryTrackIsAModelFile) {
    const std::filesystem::path folder = Paths::content("models");
    std::size_t props = 0;
    for (int i = 0; i < TrackBuilder::kTrackCount; ++i) {
        TrackData t = TrackBuilder::load(i);
        props += t.scenery.size();
        for (const TrackData::Prop& p : t.scenery) {
            EXPECT_TRUE(std::filesystem::exists(folder / (p.model + ".glb"))) << t.file << ": " << p.model;
            EXPECT_TRUE(std::filesystem::exists(folder / (p.snowModel + ".glb"))) << t.file << ": " << p.snowModel;
        }
    }
    EXPECT_GT(props, 16u * 50u);
}
