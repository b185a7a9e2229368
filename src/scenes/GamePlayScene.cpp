#include "scenes/GamePlayScene.hpp"

#include <cstdio>

// The scene holds every level's objects; only the heavy geometry of a track waits for its first
// activation (the track builder's job), so building it stays cheap. The opponents of every track are
// built with the tuning of the level about to be raced (the race's choices are known when the scene
// loads); the level set-up then shows one track and releases its four cars after the countdown.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "bike/BikeAnimation.hpp"
#include "bike/BikeCamera.hpp"
#include "bike/BikeTuning.hpp"
#include "bike/Skidmarks.hpp"
#include "menus/DialogScript.hpp"
#include "opponents/CarTuning.hpp"
#include "opponents/Drovak_AICarController.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/DataFile.hpp"
#include "platform/core/Engine.hpp"
#include "platform/kits/ConstantMotion.hpp"
#include "platform/kits/MinimapMarker.hpp"
#include "platform/kits/MinimapTrack.hpp"
#include "platform/media/Animator.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/Light.hpp"
#include "platform/core/Paths.hpp"
#include "platform/media/MeshFilter.hpp"
#include "platform/media/MeshRenderer.hpp"
#include "platform/media/ParticleSystem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "race/LevelTable.hpp"
#include "scenes/UiLook.hpp"
#include "race/Autopilot.hpp"
#include "race/CheckPoints.hpp"
#include "race/DestinationPoint.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"
#include "race/PlayerCheckPoints.hpp"
#include "race/PlayerDetect.hpp"
#include "race/RankManager.hpp"
#include "race/Timer.hpp"
#include "race/TrackPoint.hpp"
#include "race/enemyTimer.hpp"
#include "scenes/BikeFactory.hpp"
#include "replay/GhostGap.hpp"
#include "replay/GhostRider.hpp"
#include "replay/RaceRecording.hpp"
#include "replay/ReplayLibrary.hpp"
#include "scenes/BikeLayout.hpp"
#include "scenes/CarFactory.hpp"
#include "scenes/CombatBuilder.hpp"
#include "scenes/ObjectiveIntro.hpp"
#include "scenes/PropsBuilder.hpp"
#include "scenes/GamePlayHud.hpp"
#include "scenes/GamePlayPanels.hpp"
#include "scenes/TrackBuilder.hpp"
#include "scenes/UiLook.hpp"
#include "scenes/TrackOpponents.hpp"
#include "state/GameConstants.hpp"

using namespace eng;

namespace {

constexpr int kBikes = 10;
static_assert(kBikes == BikeTuning::kBikeCount);

using RaceSceneData = GamePlayScene::SceneData;

}  // namespace

GamePlayScene::SceneData GamePlayScene::loadSceneData() {
    DataFile file = DataFile::load("race.json");
    DataNode root = file.root();
    RaceSceneData d;
    DataNode names = root["standingsNames"];
    if (!names.isArray() || names.size() < 5) names.fail("a list of at least five names");
    for (const DataNode& n : names.items(64)) d.standingsNames.push_back(n.string());
    DataNode outfits = root["outfits"];
    if (!outfits.isArray() || outfits.size() != 10) outfits.fail("a list of ten outfit names, one per rider");
    for (const DataNode& n : outfits.items(64)) d.outfits.push_back(n.string());
    d.opponentCar = root.string("opponentCar");
    DataNode models = root["opponentModels"];
    if (!models.isArray() || models.size() != 4) models.fail("a list of four car models, one per grid slot");
    for (const DataNode& n : models.items(4)) d.opponentModels.push_back(n.string());
    d.probeRange = root.numberF("resetProbeRange", 1, 500);
    if (root.has("ghostColor")) {
        std::vector<float> c = root["ghostColor"].numbers(0, 1);
        if (c.size() != 4 || c[3] <= 0) root["ghostColor"].fail("a colour [r, g, b, a] with an alpha above 0");
        d.ghostColor = Color(c[0], c[1], c[2], c[3]);
    }
    return d;
}

namespace {

GameObject& make(Scene& s, const std::string& name, GameObject* parent = nullptr, bool active = true) {
    return GamePlayScene::part(s, name, parent, active);
}

class Assembly {
public:
    Assembly(Scene& scene) : s(scene), data(GamePlayScene::loadSceneData()) {}

    GamePlayScene::Made run() {
        hub();
        world();
        tracks();
        bikes();
        GamePlayHud::Made hud = GamePlayHud::build(s, *made.gpm, *made.lm, *camera);
        made.ranks->txtRanks = hud.ranks;
        if (made.gpm->mainCanvas) combat->healthPips(*made.gpm->mainCanvas);
        GamePlayPanels::build(s, *made.gpm);
        objective();
        replays();
        return made;
    }

private:
    void hub() {
        GameObject& manager = make(s, "GameManager");
        GamePlayManager& gpm = manager.AddComponent<GamePlayManager>();
        LevelManager& lm = manager.AddComponent<LevelManager>();
        Timer& timer = manager.AddComponent<Timer>();
        gpm.lm = &lm;
        gpm.time = &timer;
        lm.gpm = &gpm;
        made.gpm = &gpm;
        made.lm = &lm;
        CombatSettings arms = CombatSettings::load();
        const bool armed = arms.isArmed(GameConstants::activeMode, GameConstants::activeLevel);
        combat = std::make_unique<CombatBuilder>(s, gpm, std::move(arms), armed);
        made.ranks = &make(s, "RankManager").AddComponent<RankManager>();
        made.ranks->gpm = &gpm;

        GameObject& cam = make(s, "Main Camera");
        cam.AddComponent<Camera>().depth = 0;
        camera = &cam.AddComponent<BikeCamera>();
        // The land and the road block the view (a hill or a bank between bike and camera pulls it in); the
        // bike, the rider, the cars and the race's trigger zones never do.
        // Nobody watching, nothing needs to keep the view clear: no layer blocks it, and no ray is cast.
        camera->lineOfSightMask = eng::Application::unwatched ? 0 : 1 << TrackBuilder::groundLayer;
        Autopilot& pilot = manager.AddComponent<Autopilot>();
        pilot.tuning = AutopilotTuning::load();
        pilot.gpm = &gpm;
        pilot.setEnabled(false);  // headless runs switch it on
        gpm.mainCam = &cam;
        for (int i = 0; i < 2; ++i) {
            GameObject& celeb = make(s, "Celebration Camera " + std::to_string(i), nullptr, false);
            celeb.AddComponent<Camera>().depth = 1;
            celeb.transform().setPosition({i == 0 ? -6.0f : 6.0f, 3, 0});
            lm.celebCam.push_back(&celeb);
        }
    }

    void world() {
        LevelManager& lm = *made.lm;
        GameObject& rain = make(s, "Weather Rain", nullptr, false);
        rain.AddComponent<ParticleSystem>();
        GameObject& snow = make(s, "Weather Snow", nullptr, false);
        snow.AddComponent<ParticleSystem>();
        lm.weather = {&rain, &snow};
        lm.skybox = {"Sky Overcast", "Sky Dusk", "Sky Clear"};
        GameObject& mud = make(s, "Environment Mud", nullptr, false);
        mud.AddComponent<Light>();
        GameObject& frost = make(s, "Environment Snow", nullptr, false);
        frost.AddComponent<Light>();
        lm.environment = {&mud, &frost};
        // One manager for the whole scene: it finds every wheel of the race once the level is up, and its
        // strips are kept in world space, so it stands at the origin with no parent.
        GameObject& marks = make(s, "Skidmarks");
        marks.AddComponent<MeshFilter>();
        marks.AddComponent<MeshRenderer>().material = "skidmarks";
        made.skidmarks = &marks.AddComponent<Skidmarks>();
        // Nobody watching: no wheel is given a marker, and no strip is laid or meshed.
        made.skidmarks->onlyLooks();
    }

    void tracks() {
        LevelManager& lm = *made.lm;
        GameObject& all = make(s, "Tracks");
        // Every level change loads the scene again, so only the raced track is ever shown in it. A race
        // nobody watches reads and builds that one alone (a third of its set-up went on the fifteen others
        // and their thousands of objects); the others keep their empty, inactive roots. A watched scene holds
        // them all, as a level designer expects to find them.
        const std::optional<LevelTable::Row> row =
            LevelTable::get().row(GameConstants::activeMode, GameConstants::activeLevel);
        const int only = eng::Application::unwatched && row ? row->track : -1;
        std::vector<TrackObjects> built = TrackBuilder::buildAll(s, &all.transform(), only);
        TrackOpponents lineup = TrackOpponents::load();
        std::vector<TrackOpponents::Racer> racers =
            lineup.racers(GameConstants::activeMode, GameConstants::activeLevel);
        CarTuning car = CarTuning::Load(data.opponentCar);
        for (std::size_t t = 0; t < built.size(); ++t) {
            TrackObjects& track = built[t];
            lm.levels.push_back(track.root);
            if (!track.startPoint) {  // left unbuilt: nothing under its root to wire
                for (auto* list : {&lm.dirtLevels, &lm.snowLevels, &lm.startingPoints, &lm.enemies, &lm.startBanters})
                    list->push_back(nullptr);
                made.combat.emplace_back();
                continue;
            }
            lm.dirtLevels.push_back(track.mudSurface);
            lm.snowLevels.push_back(track.snowSurface);
            lm.startingPoints.push_back(track.startPoint);
            wireTriggers(track);
            lm.enemies.push_back(&opponents(track, racers, car));
            lm.startBanters.push_back(&startArea(track));
            made.combat.push_back(combat->track(track, static_cast<int>(t)));
            props.track(track, static_cast<int>(t));
            minimapLine(track);
        }
    }

    /// The course on the minimap: the ranking waypoints run from the start to the finish along the road.
    void minimapLine(const TrackObjects& track) {
        GameObject& line = make(s, "Minimap Track", track.root);
        MinimapTrack& course = line.AddComponent<MinimapTrack>();
        course.color = UiLook::get().mapTrack;
        course.points.reserve(track.rankPoints.size());
        for (const Transform* p : track.rankPoints) course.points.push_back(p->position());
    }

    void wireTriggers(const TrackObjects& track) {
        GamePlayManager* gpm = made.gpm;
        if (auto* finish = track.finish ? track.finish->GetComponent<PlayerCheckPoints>() : nullptr)
            finish->Names = data.standingsNames;
        for (GameObject* cp : track.checkpoints)
            if (auto* c = cp->GetComponent<CheckPoints>()) c->gpm = gpm;
        for (GameObject* zone : track.deadlyZones)
            if (auto* d = zone->GetComponent<DestinationPoint>()) d->gpm = gpm;
    }

    /// The four cars of a track, on its grid, under the track so they show and hide with it.
    GameObject& opponents(const TrackObjects& track, const std::vector<TrackOpponents::Racer>& racers,
                          const CarTuning& base) {
        GameObject& group = make(s, "Opponents", track.root);
        for (std::size_t i = 0; i < racers.size() && i < track.grid.size(); ++i) {
            const TrackOpponents::Racer& r = racers[i];
            GameObject& car = make(s, r.name, &group);
            Transform& slot = track.grid[i]->transform();
            car.transform().SetPositionAndRotation(slot.position(), slot.rotation());
            CarTuning tuning = base;
            for (auto& p : tuning.torqueCurve) p.torque *= r.torqueScale;
            CarFactory::Options look;
            look.model = data.opponentModels[i % data.opponentModels.size()];
            CarFactory::build(car, tuning, look);
            if (auto* driver = car.GetComponent<Drovak_AICarController>()) {
                driver->limitSpeed = true;
                driver->maximumSpeed = r.maximumSpeed;
                // Rays level with the car meet the land ahead on every climb; only what stands on the
                // ground is an obstacle.
                driver->obstacleLayers = ~(1 << TrackBuilder::groundLayer);
            }
            car.AddComponent<enemyTimer>();
            car.AddComponent<TrackPoint>();
            car.AddComponent<MinimapMarker>().color = UiLook::get().mapOpponent;
            combat->armOpponent(car);
            // The roof beacon turns while the car races; the level set-up holds it at the start.
            GameObject& beacon = make(s, "Beacon", &car);
            beacon.transform().setLocalPosition({0, 1.2f, 0});
            ConstantMotion& turn = beacon.AddComponent<ConstantMotion>();
            turn.rotation = {0, 180, 0};
            turn.onlyLooks();
            BikeFactory::dress(beacon, "beacon");
            made.opponents.push_back(&car);
        }
        return group;
    }

    /// The flag marshal at the start, who waves the race off.
    GameObject& startArea(const TrackObjects& track) {
        GameObject& area = make(s, "Start Area", track.root);
        GameObject& marshal = make(s, "Flag Marshal", &area);
        marshal.transform().SetPositionAndRotation(track.startPoint->transform().TransformPoint({-6, 0, 4}),
                                                   track.startPoint->transform().rotation());
        marshal.AddComponent<Animator>();
        BikeFactory::dress(marshal, "marshal");
        return area;
    }

    void bikes() {
        LevelManager& lm = *made.lm;
        GameObject& all = make(s, "Bikes");
        // The ten tunings and the shared layout live in one file: it is read once for all the bikes.
        const DataFile file = DataFile::load(BikeLayout::fileName);
        const std::vector<BikeTuning> tunings = BikeTuning::loadAll(file);
        const BikeLayout layout = BikeLayout::read(file);
        for (int k = 1; k <= kBikes; ++k) {
            // The racer object of the player is named "Player": the ranking shows it under the stored name.
            GameObject& bike = make(s, "Player", &all, false);
            BikeBuildOptions look;
            look.model = BikeFactory::modelName(k);
            BikeParts parts = BikeFactory::build(bike, tunings[static_cast<std::size_t>(k - 1)], layout, look);
            bike.AddComponent<enemyTimer>();
            bike.AddComponent<TrackPoint>();
            bike.AddComponent<MinimapMarker>().color = UiLook::get().mapPlayer;
            GameObject& probe = make(s, "Reset Probe", &bike);
            // Pointing up from the seat: the ray meets the ground only when the bike lies on its side or back.
            probe.transform().setLocalRotation(Quaternion::Euler(-90, 0, 0));
            PlayerDetect& detect = probe.AddComponent<PlayerDetect>();
            detect.gpm = made.gpm;
            detect.Range = data.probeRange;
            combat->armPlayer(bike);
            lm.players.push_back(&bike);
            if (parts.rider) rider(lm, parts.rider->gameObject());
        }
    }

    /// The rider's rig (bones, colliders, ragdoll, animation) is shared by the two bodies, as one skeleton
    /// under two skinned meshes: the male and the female body, each with the outfits of its five riders.
    /// The level set-up shows the chosen rider's body and outfit; the rig itself always rides.
    void rider(LevelManager& lm, GameObject& rig) {
        GameObject& male = make(s, "Body Male", &rig, false);
        male.AddComponent<MeshRenderer>().material = "rider_male";
        GameObject& female = make(s, "Body Female", &rig, false);
        female.AddComponent<MeshRenderer>().material = "rider_female";
        lm.maleCharacter.push_back(&male);
        lm.femaleCharacter.push_back(&female);
        LevelManager::Objects* sets[10] = {&lm.maleMaterialDefault, &lm.femaleMaterialDefault, &lm.maleMaterial,
                                           &lm.femaleMaterial,      &lm.maleMaterial1,         &lm.femaleMaterial1,
                                           &lm.maleMaterial2,       &lm.femaleMaterial2,       &lm.maleMaterial3,
                                           &lm.femaleMaterial3};
        for (int r = 0; r < 10; ++r) {
            // Riders 1, 3, 5, … wear the male body, 2, 4, 6, … the female one.
            GameObject& outfit = make(s, "Outfit " + data.outfits[r], r % 2 == 0 ? &male : &female, false);
            outfit.AddComponent<MeshRenderer>().material = data.outfits[r];
            char model[32];
            std::snprintf(model, sizeof model, "%s%02d", data.riderModel.c_str(), r + 1);
            BikeFactory::dressRider(*rig.GetComponent<Animator>(), outfit, model);
            sets[r]->push_back(&outfit);
        }
    }

    /// The objective dialog over the race: a canvas of its own above the HUD and below the result panels,
    /// in the message strip. It opens as the race begins and closes on its own timer a few seconds later,
    /// or earlier by its button; once it has gone the tutorial takes the same strip, so the two never
    /// stand over each other.
    void objective() {
        GameObject& dialog = make(s, "Objective Dialog");
        dialog.AddComponent<Canvas>().sortingOrder = UiLook::kOverlayOrder + 1;
        dialog.AddComponent<RectTransform>();
        DialogScript& d = dialog.AddComponent<DialogScript>();
        GameObject& card = GamePlayHud::messageStrip(s, "Dialog Box", dialog, true);
        card.AddComponent<Animator>();
        GameObject& line = make(s, "Objective", &card);
        line.AddComponent<RectTransform>().Place({0, 0.5f}, {20, 0},
                                                 {UiLook::get().stripSize.x - 200, UiLook::get().stripSize.y - 16});
        Text& objectiveText = UiLook::apply(line.AddComponent<Text>(), UiLook::get().body);
        objectiveText.alignment = TextAnchor::MiddleLeft;
        // Levels without an objective of their own keep this one.
        objectiveText.text = "Finish in the top three before the time runs out!";
        d.dialogText = &objectiveText;
        d.mainCanvas = made.gpm->mainCanvas;
        GameObject& ok = make(s, "OK", &card);
        ok.AddComponent<RectTransform>().Place({1, 0.5f}, {-20, 0}, {150, 64});
        UiLook::styleButton(s, ok, "OK", true);
        // Made after the dialog, so the dialog's start has written the level's objective when it opens it.
        ObjectiveIntro& intro = make(s, "Objective Intro").AddComponent<ObjectiveIntro>();
        intro.dialog = &d;
        intro.next = made.gpm->tutorial1;
        Button& press = ok.AddComponent<Button>();
        press.onClick.push_back([&d] { d.hideObjBox(); });
        press.onClick.push_back([&intro] { intro.closed(); });
    }

    /// The race's own recording (kept when the window asks), and the ghost of the level's best run with
    /// the HUD's gap to it, when there is one.
    void replays() {
        auto row = LevelTable::get().row(GameConstants::activeMode, GameConstants::activeLevel);
        RaceRecording& rec = make(s, "Race Recording").AddComponent<RaceRecording>();
        rec.gpm = made.gpm;
        rec.trackIndex = row ? row->track : -1;
        std::optional<ReplayFile> best =
            ReplayLibrary(Paths::dataDir()).best(GameConstants::activeMode, GameConstants::activeLevel);
        if (!best) return;
        // Drawn only: a model in the see-through material, no collider, no body.
        GameObject& ghost = make(s, "Ghost");
        char model[16];
        std::snprintf(model, sizeof model, "bike%02d", best->bike);
        ghost.AddComponent<MeshFilter>().model = model;
        MeshRenderer& look = ghost.AddComponent<MeshRenderer>();
        look.material = "ghost";
        look.color = data.ghostColor;
        ghost.AddComponent<GhostRider>().path = std::move(best->ghost);
        if (!made.gpm->mainCanvas) return;
        GameObject& gap = make(s, "Ghost Gap", made.gpm->mainCanvas);
        gap.AddComponent<RectTransform>().Place({0.5f, 1.0f}, {0, -120}, {240, 40});
        GhostGap& g = gap.AddComponent<GhostGap>();
        g.text = &gap.AddComponent<Text>();
        UiLook::apply(*g.text, UiLook::get().medium);
        g.gpm = made.gpm;
        g.ghostTimes = std::move(best->checkpointTimes);
    }

    Scene& s;
    RaceSceneData data;
    GamePlayScene::Made made;
    BikeCamera* camera = nullptr;
    std::unique_ptr<CombatBuilder> combat;
    PropsBuilder props{s, PropsSettings::load()};
};

}  // namespace

GamePlayScene::Made GamePlayScene::build(Scene& scene) {
    RaceRecording::startRace();
    return Assembly(scene).run();
}

GameObject& GamePlayScene::part(Scene& scene, const std::string& name, GameObject* parent, bool active) {
    GameObject& o = scene.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    o.SetActive(active);
    return o;
}

void GamePlayScene::registerIn(Engine& engine) {
    engine.registerScene(name, [](Scene& s) { build(s); });
}
