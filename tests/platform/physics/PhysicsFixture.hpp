#pragma once
// A small physics yard for the tests: an engine with one empty scene, helpers that build grounds, bodies
// and cars the way scene builders do, and a component that records the messages it hears.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/physics/TerrainCollider.hpp"
#include "platform/physics/WheelCollider.hpp"

namespace eng::test {

/// Counts the physics messages its object hears, and can act on them.
struct Recorder : Component {
    int enters = 0, stays = 0, exits = 0, collisions = 0, breaks = 0;
    std::vector<std::string> log;
    std::vector<Collision> hits;
    float breakForce = 0.0f;
    std::function<void(Collider&)> onEnter;

    void OnTriggerEnter(Collider& other) override {
        ++enters;
        log.push_back("enter " + other.gameObject().name);
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(Collider& other) override {
        ++stays;
        log.push_back("stay " + other.gameObject().name);
    }
    void OnTriggerExit(Collider& other) override {
        ++exits;
        log.push_back("exit " + other.gameObject().name);
    }
    void OnCollisionEnter(const Collision& c) override {
        ++collisions;
        hits.push_back(c);
        log.push_back("collide " + c.gameObject->name);
    }
    void OnJointBreak(float force) override {
        ++breaks;
        breakForce = force;
    }
};

struct PhysicsTest : ::testing::Test {
    Engine engine;

    void SetUp() override {
        Debug::clear();
        engine.registerScene("Yard", [](Scene&) {});
        engine.loadSceneNow("Yard");
    }
    Scene& scene() { return engine.activeScene(); }
    PhysicsWorld& world() { return scene().system<PhysicsWorld>(); }

    /// One fixed step per frame.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.step(0.02);
    }
    void seconds(float s) { step(static_cast<int>(s / 0.02f + 0.5f)); }

    GameObject& object(const std::string& name, Vector3 position = {}, Transform* parent = nullptr) {
        GameObject& go = scene().CreateGameObject(name, parent);
        go.transform().setPosition(position);
        return go;
    }
    /// A static box (ground, wall, ramp) whose top face is at `position.y + size.y / 2`.
    BoxCollider& staticBox(const std::string& name, Vector3 position, Vector3 size, Quaternion rotation = {}) {
        GameObject& go = object(name, position);
        go.transform().setRotation(rotation);
        auto& box = go.AddComponent<BoxCollider>();
        box.setSize(size);
        return box;
    }
    /// A big flat ground with its top at y = 0.
    BoxCollider& ground() { return staticBox("Ground", {0, -1, 0}, {400, 2, 400}); }

    Rigidbody& dynamicBox(const std::string& name, Vector3 position, Vector3 size = Vector3::one(), float mass = 1.0f) {
        GameObject& go = object(name, position);
        go.AddComponent<BoxCollider>().setSize(size);
        auto& rb = go.AddComponent<Rigidbody>();
        rb.setMass(mass);
        return rb;
    }
    Rigidbody& dynamicSphere(const std::string& name, Vector3 position, float radius = 0.5f, float mass = 1.0f) {
        GameObject& go = object(name, position);
        go.AddComponent<SphereCollider>().setRadius(radius);
        auto& rb = go.AddComponent<Rigidbody>();
        rb.setMass(mass);
        return rb;
    }
    BoxCollider& trigger(const std::string& name, Vector3 position, Vector3 size) {
        BoxCollider& box = staticBox(name, position, size);
        box.setIsTrigger(true);
        return box;
    }

    /// A heightfield `cells` × `cells` of `spacing` metres whose first sample is at `origin`.
    TerrainCollider& terrain(Vector3 origin, int cells, float spacing, const std::function<float(float, float)>& height) {
        GameObject& go = object("Terrain", origin);
        int n = cells + 1;
        std::vector<float> h(static_cast<std::size_t>(n) * n);
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) h[static_cast<std::size_t>(z) * n + x] = height(x * spacing, z * spacing);
        auto& t = go.AddComponent<TerrainCollider>();
        t.setHeights(n, n, std::move(h), cells * spacing, cells * spacing);
        return t;
    }

    /// A box car of `mass` kg with four wheels (front left, front right, rear left, rear right).
    struct Car {
        Rigidbody* body;
        std::vector<WheelCollider*> wheels;
    };
    Car car(Vector3 position, float mass = 1000.0f, Quaternion rotation = {}) {
        GameObject& go = object("Car", position);
        go.transform().setRotation(rotation);
        go.AddComponent<BoxCollider>().setSize({1.8f, 0.5f, 4.0f});
        auto& rb = go.AddComponent<Rigidbody>();
        rb.setMass(mass);
        Car c{&rb, {}};
        const Vector3 places[] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
        const char* names[] = {"FL", "FR", "RL", "RR"};
        for (int i = 0; i < 4; ++i) {
            GameObject& w = scene().CreateGameObject(names[i], &go.transform());
            w.transform().setLocalPosition(places[i]);
            auto& wc = w.AddComponent<WheelCollider>();
            wc.radius = 0.35f;
            wc.suspensionDistance = 0.3f;
            wc.suspensionSpring = {35000.0f, 4500.0f, 0.5f};
            c.wheels.push_back(&wc);
        }
        return c;
    }
};

inline void expectNear(Vector3 a, Vector3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace eng::test
