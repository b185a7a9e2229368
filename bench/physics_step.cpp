// One physics step of a race-sized scene: a heightfield track with a two-wheeled bike and four four-wheeled
// cars (18 wheel colliders) driving laps, 20 static boxes and 10 trigger gates. The vehicles drive circles
// under motor torque and steering, so every step has moving bodies, grounded wheels and trigger traffic.
// The bike is kept upright the way its controller does it, by turning its body's roll back each frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/TerrainCollider.hpp"
#include "platform/physics/WheelCollider.hpp"

using namespace eng;

namespace {

WheelCollider& wheel(Scene& s, Transform& body, const char* name, Vector3 local, float radius) {
    GameObject& go = s.CreateGameObject(name, &body);
    go.transform().setLocalPosition(local);
    auto& w = go.AddComponent<WheelCollider>();
    w.radius = radius;
    w.suspensionDistance = 0.25f;
    w.suspensionSpring = {35000.0f, 4000.0f, 0.5f};
    return w;
}

void buildTrack(Scene& s) {
    // 768 m square of rolling ground, 1.5 m between samples.
    GameObject& land = s.CreateGameObject("Track");
    land.transform().setPosition({-384, 0, -384});
    const int n = 513;
    std::vector<float> h(static_cast<std::size_t>(n) * n);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            h[static_cast<std::size_t>(z) * n + x] = 0.4f * std::sin(x * 0.1f) * std::cos(z * 0.08f);
    land.AddComponent<TerrainCollider>().setHeights(n, n, std::move(h), 768, 768);

    for (int i = 0; i < 20; ++i) {
        GameObject& box = s.CreateGameObject("Barrier");
        float a = i * 0.314f;
        box.transform().setPosition({std::cos(a) * 150, 1, std::sin(a) * 150});
        box.AddComponent<BoxCollider>().setSize({2, 2, 6});
    }
    for (int i = 0; i < 10; ++i) {
        GameObject& gate = s.CreateGameObject("Checkpoint");
        float a = i * 0.628f;
        gate.transform().setPosition({-60 + std::cos(a) * 40, 2, std::sin(a) * 40});
        gate.transform().setRotation(Quaternion::Euler(0, a * Mathf::Rad2Deg, 0));
        auto& box = gate.AddComponent<BoxCollider>();
        box.setSize({12, 4, 0.5f});
        box.setIsTrigger(true);
    }

    // The bike: rolls held upright, driven at the back, steered at the front.
    GameObject& bike = s.CreateGameObject("Bike");
    bike.transform().setPosition({60, 1.2f, 0});
    bike.AddComponent<BoxCollider>().setSize({0.3f, 0.6f, 1.6f});
    auto& brb = bike.AddComponent<Rigidbody>();
    brb.setMass(200);
    brb.setCenterOfMass({0, -0.3f, 0});
    brb.setConstraints(RigidbodyConstraints::FreezeRotationZ);
    brb.drag = 0.2f;
    wheel(s, bike.transform(), "Front", {0, -0.2f, 0.75f}, 0.3f).steerAngle = 5;
    wheel(s, bike.transform(), "Back", {0, -0.2f, -0.75f}, 0.3f).motorTorque = 150;

    for (int c = 0; c < 4; ++c) {
        GameObject& car = s.CreateGameObject("Car");
        car.transform().setPosition({-60 + 40.0f * std::cos(c * 1.57f), 1.2f, 40.0f * std::sin(c * 1.57f)});
        car.transform().setRotation(Quaternion::Euler(0, c * 90.0f, 0));
        car.AddComponent<BoxCollider>().setSize({1.8f, 0.6f, 4.0f});
        auto& rb = car.AddComponent<Rigidbody>();
        rb.setMass(1200);
        rb.drag = 0.15f;
        wheel(s, car.transform(), "FL", {-0.8f, -0.1f, 1.3f}, 0.35f).steerAngle = 5;
        wheel(s, car.transform(), "FR", {0.8f, -0.1f, 1.3f}, 0.35f).steerAngle = 5;
        wheel(s, car.transform(), "RL", {-0.8f, -0.1f, -1.3f}, 0.35f).motorTorque = 400;
        wheel(s, car.transform(), "RR", {0.8f, -0.1f, -1.3f}, 0.35f).motorTorque = 400;
    }
}

/// What the bike's controller does every frame: turn the body back upright about its own forward axis.
void holdUpright(Transform& bike) {
    float roll = bike.localEulerAngles().z;
    bike.Rotate({0, 0, -roll});
}

void BM_PhysicsStepRaceScene(benchmark::State& state) {
    Engine engine;
    engine.registerScene("Track", buildTrack);
    engine.loadSceneNow("Track");
    PhysicsWorld& world = engine.activeScene().system<PhysicsWorld>();
    Transform& bike = GameObject::Find("Bike")->transform();
    for (int i = 0; i < 250; ++i) {  // up to speed
        holdUpright(bike);
        world.fixedStep(0.02f);
    }
    for (auto _ : state) {
        holdUpright(bike);
        world.fixedStep(0.02f);
    }
    // Where the time goes, from the world's own step timers over a separate run of 2,000 steps.
    world.setProfiling(true);
    for (int i = 0; i < 2000; ++i) {
        holdUpright(bike);
        world.fixedStep(0.02f);
    }
    const PhysicsWorld::StepProfile& p = world.profile();
    auto us = [&](double s) { return 1e6 * s / p.steps; };
    state.counters["sync_us"] = us(p.sync);
    state.counters["wheels_us"] = us(p.wheels);
    state.counters["wheel_rays_us"] = us(p.wheelRays);
    state.counters["simulate_us"] = us(p.simulate);
    state.counters["writeback_us"] = us(p.writeBack);
    state.counters["contacts_us"] = us(p.contacts);
    state.counters["messages_us"] = us(p.messages);
    world.setProfiling(false);

    int grounded = 0, wheels = 0;
    float speed = 0;
    for (WheelCollider* w : Object::FindObjectsOfType<WheelCollider>()) {
        ++wheels;
        grounded += w->isGrounded() ? 1 : 0;
    }
    for (Rigidbody* rb : Object::FindObjectsOfType<Rigidbody>()) speed += rb->velocity().magnitude() / 5;
    state.counters["wheels"] = wheels;
    state.counters["grounded"] = grounded;
    state.counters["mean_speed_kmh"] = speed * 3.6f;
}
// On a shared machine other work only ever adds time: with --benchmark_repetitions, the minimum is the figure.
BENCHMARK(BM_PhysicsStepRaceScene)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
});

}  // namespace

BENCHMARK_MAIN();
