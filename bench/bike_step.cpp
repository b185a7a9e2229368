// The player's bike, one physics step at a time: the bike's own drive step and body step (goal: at most
// 5 µs per step on one core) measured apart from the physics engine's step, while the bike rides along the
// test ground's street at speed 80 with both wheels on the ground.
#include <chrono>

#include <benchmark/benchmark.h>

#include "bike/BikeCamera.hpp"
#include "bike/BikeControl.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "scenes/BikeTestGround.hpp"

using namespace eng;

namespace {

using Clock = std::chrono::steady_clock;

class Ride {
public:
    Ride() {
        engine.registerScene("Ground", [this](Scene& s) { made = BikeTestGround::build(s, {}); });
        engine.loadSceneNow("Ground");
        engine.step(1.0 / 60.0);
        world = &engine.activeScene().system<PhysicsWorld>();
        restart();
    }
    BikeControl& bike() { return *made.bike.control; }
    Rigidbody& body() { return *made.bike.body; }

    /// Back to the start of the street, then up to speed 80 through the normal frame loop.
    void restart() {
        body().MovePosition({BikeTestGround::kStreetLane, BikeTestGround::kRideHeight, 0.0f});
        body().MoveRotation(Quaternion::identity());
        body().setVelocity({});
        body().setAngularVelocity({});
        while (bike().speed < 80.0f) {
            drive();
            engine.step(1.0 / 60.0);
        }
    }
    /// The on-screen controls: hold speed 80 along the lane.
    void drive() {
        made.camera->BikeAccelForward(bike().speed < 80.0f ? 1.0f : 0.2f);
        made.camera->BikeSteer(-made.bike.bike->transform().position().x * 0.1f);
    }
    bool nearTheEnd() { return made.bike.bike->transform().position().z > BikeTestGround::kStreetLength - 300.0f; }

    Engine engine;
    BikeTestGround::Made made;
    PhysicsWorld* world = nullptr;
};

// One tick as the engine runs it for this bike: drive step, physics step, body step.
void BM_BikeStep(benchmark::State& state) {
    Ride ride;
    Engine::Clock& clock = ride.engine.clock();
    const float dt = clock.fixedDeltaTime;
    double bikeSeconds = 0, physicsSeconds = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        if (ride.nearTheEnd()) {
            state.PauseTiming();
            ride.restart();
            state.ResumeTiming();
        }
        ride.drive();
        auto t0 = Clock::now();
        clock.inFixedStep = true;
        ride.bike().FixedUpdate();
        clock.inFixedStep = false;
        auto t1 = Clock::now();
        ride.world->fixedStep(dt);
        auto t2 = Clock::now();
        ride.bike().Update();
        auto t3 = Clock::now();
        bikeSeconds += std::chrono::duration<double>((t1 - t0) + (t3 - t2)).count();
        physicsSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++steps;
    }
    state.counters["bike_us"] = benchmark::Counter(bikeSeconds * 1e6 / double(steps));
    state.counters["physics_us"] = benchmark::Counter(physicsSeconds * 1e6 / double(steps));
    state.counters["speed"] = ride.bike().speed;
}
BENCHMARK(BM_BikeStep)->Unit(benchmark::kMicrosecond);

// The bike's two steps alone, repeated on a riding bike without stepping the physics in between.
void BM_BikeDriveAndBodyStepOnly(benchmark::State& state) {
    Ride ride;
    Engine::Clock& clock = ride.engine.clock();
    for (auto _ : state) {
        clock.inFixedStep = true;
        ride.bike().FixedUpdate();
        clock.inFixedStep = false;
        ride.bike().Update();
    }
    state.counters["grounded"] = ride.bike().grounded ? 1 : 0;
}
BENCHMARK(BM_BikeDriveAndBodyStepOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
