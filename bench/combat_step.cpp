// What a fight costs in an armed race (level 3 of mode 1), 20 s after the start with the autopilot riding
// and the bike put 9 m behind the leading car, so the bike's shooting zone holds it:
//   BM_ShotRay       one shot of the bike's gun: the ray from the aiming object along its forward axis, as the
//                    gun casts it (nearest hit, the bike's own body left out). per_step_ns is the cost spread
//                    over the physics steps of one show–hide cycle (a firing gun shoots once a cycle).
//   BM_PhysicsStep/1 one physics step with the five shooting zones (the bike's and four cars') on;
//   BM_PhysicsStep/0 the same step with them off. (/1 − /0) / 5 is one zone's cost per step.
// Compare the armed and the unarmed race as wholes with scripts/bench-combat.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "combat/MuzzleFire.hpp"
#include "combat/Obstacles.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "race/Autopilot.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/GameScenes.hpp"
#include "state/GameConstants.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

/// The armed race, 20 s in, with the bike behind the first car.
struct ArmedRace {
    eng::Engine engine;
    std::filesystem::path dir;
    GamePlayManager* gpm = nullptr;
    eng::GameObject* car = nullptr;

    ArmedRace() {
        eng::Debug::setEcho(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "mudsnow-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder for the data");
        dir = pattern;
        setenv("MUDSNOW_DATA_DIR", dir.c_str(), 1);
        eng::PlayerPrefs::close();
        GameConstants::resetToInitial();
        GameConstants::activeMode = 1;
        GameConstants::activeLevel = 3;
        GameScenes::registerAll(engine);
        engine.loadSceneNow(GamePlayScene::name);
        engine.step(kFrame);
        gpm = eng::Object::FindObjectOfType<GamePlayManager>();
        eng::Object::FindObjectOfType<Autopilot>()->setEnabled(true);
        engine.run(20, kFrame);
        car = &gpm->lm->enemies[2]->transform().GetChild(0)->gameObject();
        behind();
    }
    ~ArmedRace() {
        engine.quit();
        eng::PlayerPrefs::close();
        GameConstants::resetToInitial();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void behind() {
        eng::Transform& c = car->transform();
        gpm->player->transform().SetPositionAndRotation(c.position() - c.forward() * 9.0f + eng::Vector3{0, 0.6f, 0},
                                                        c.rotation());
    }
    MuzzleFire& playerGun() const { return *gpm->player->GetComponentInChildren<MuzzleFire>(); }
    std::vector<Obstacles*> zones() const { return eng::Object::FindObjectsOfType<Obstacles>(); }
};

void BM_ShotRay(benchmark::State& state) {
    ArmedRace race;
    MuzzleFire& gun = race.playerGun();
    // Aimed at the car, as the zone turns it.
    gun.transform().parent()->LookAt(race.car->transform());
    const eng::Transform& aim = gun.fpsCam->transform();
    const eng::Rigidbody* own = race.gpm->player->GetComponent<eng::Rigidbody>();
    int hits = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto found = eng::Physics::RaycastAll(aim.position(), aim.forward(), gun.weaponRange, gun.shotLayers,
                                              eng::QueryTriggerInteraction::Ignore, own);
        hits += found.empty() ? 0 : 1;
        benchmark::DoNotOptimize(found);
    }
    const double stepsPerShot = 2.0 * gun.interval / 0.02;
    state.counters["hit_share"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
    state.counters["steps_per_shot"] = stepsPerShot;
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    state.counters["per_step_ns"] = ns / static_cast<double>(state.iterations()) / stepsPerShot;
}
BENCHMARK(BM_ShotRay)->Unit(benchmark::kNanosecond)->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
});

void BM_PhysicsStep(benchmark::State& state) {
    ArmedRace race;
    const bool on = state.range(0) == 1;
    int zones = 0;
    for (Obstacles* z : race.zones())
        if (auto* box = z->GetComponent<eng::BoxCollider>()) {
            box->setEnabled(on);
            ++zones;
        }
    eng::PhysicsWorld& world = race.engine.activeScene().system<eng::PhysicsWorld>();
    int n = 0;
    for (auto _ : state) {
        if (++n % 50 == 0) race.behind();  // keep the chase going
        world.fixedStep(0.02f);
    }
    state.counters["zones"] = on ? zones : 0;
    // Where the time goes, from the world's own step timers over a separate run.
    world.setProfiling(true);
    for (int i = 0; i < 2000; ++i) {
        if (i % 50 == 0) race.behind();
        world.fixedStep(0.02f);
    }
    const eng::PhysicsWorld::StepProfile& p = world.profile();
    auto us = [&](double s) { return 1e6 * s / p.steps; };
    state.counters["simulate_us"] = us(p.simulate);
    state.counters["contacts_us"] = us(p.contacts);
    state.counters["messages_us"] = us(p.messages);
    state.counters["sync_us"] = us(p.sync);
    world.setProfiling(false);
}
BENCHMARK(BM_PhysicsStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->ComputeStatistics(
    "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace

BENCHMARK_MAIN();
