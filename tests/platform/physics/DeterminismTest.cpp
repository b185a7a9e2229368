// The same inputs give bit-identical runs: a short drive with tumbling boxes, hashed twice.
#include <cstring>

#include "PhysicsFixture.hpp"

using namespace eng;
using namespace eng::test;

namespace {

struct Drive : PhysicsTest {
    // GoogleTest declares this pure virtual, so the empty body is what lets a test create a Drive
    // by hand.
    void TestBody() override {}
    std::uint64_t hash = 1469598103934665603ull;
    // Works on the bits rather than the value, so 0.0f and -0.0f hash differently; multiplying
    // after each xor makes the order of calls count too.
    void mix(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    }
    void mix(Vector3 v) { mix(v.x), mix(v.y), mix(v.z); }

    /// Builds the yard, drives for `steps` and returns the hash of every body's state at every step.
    std::uint64_t drive(int steps, float& travelled) {
        // GoogleTest calls this only for tests it runs itself, and the world must exist before
        // anything is added.
        SetUp();
        terrain({-50, 0, -50}, 50, 2.0f, [](float x, float z) { return 0.2f * std::sin(x * 0.3f) * std::cos(z * 0.2f); });
        Car c = car({0, 1, 0});
        for (int i = 0; i < 8; ++i) {
            Rigidbody& box = dynamicBox("Box", {3.0f + i * 0.3f, 2.0f + i * 1.1f, 6.0f + (i % 3) * 0.4f});
            box.transform().setRotation(Quaternion::Euler(i * 13.0f, i * 7.0f, 0));
        }
        trigger("Gate", {0, 1, 15}, {10, 4, 0.5f}).gameObject().AddComponent<Recorder>();
        for (int i = 0; i < steps; ++i) {
            // With 250 steps, the car is driven for steps 0 to 99 and coasts for the remaining
            // 150, steering throughout.
            c.wheels[2]->motorTorque = c.wheels[3]->motorTorque = i < 100 ? 500.0f : 0.0f;
            c.wheels[0]->steerAngle = c.wheels[1]->steerAngle = 10.0f * std::sin(i * 0.05f);
            step();
            // The bodies are mixed in the order returned, so a different order alone changes the
            // hash.
            for (Rigidbody* rb : Object::FindObjectsOfType<Rigidbody>()) {
                mix(rb->position());
                mix(rb->velocity());
                mix(rb->angularVelocity());
            }
            for (WheelCollider* w : c.wheels) mix(w->rpm());
        }
        mix(static_cast<float>(GameObject::Find("Gate")->GetComponent<Recorder>()->enters));
        travelled = c.body->position().magnitude();
        return hash;
    }
};

}  // namespace

TEST(DeterminismTest, SameInputsGiveBitIdenticalRuns) {
    float first = 0, second = 0;
    std::uint64_t a, b;
    {
        // The block destroys the first Drive before the second is built.
        Drive run;
        a = run.drive(250, first);
    }
    {
        Drive run;
        b = run.drive(250, second);
    }
    EXPECT_EQ(a, b);
    EXPECT_GT(first, 10.0f);  // the run did something
    EXPECT_EQ(first, second);
}
