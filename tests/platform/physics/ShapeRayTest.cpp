// Rays against the exact shapes of boxes, spheres and capsules, alone and inside a body's compound, through
// every ray query (they share one narrow test, so they must agree to the bit).
#include <cmath>
#include <optional>
#include <string>

#include "PhysicsFixture.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Physics.hpp"

using namespace eng;
using namespace eng::test;

namespace {

struct Expect {
    std::string name;  // empty: the ray meets nothing
    float distance = 0;
    Vector3 normal;
};

struct RayCase {
    const char* what;
    Vector3 origin, direction;
    float maxDistance;
    Expect expect;
};

/// The ray through Raycast, RaycastAll and RaycastFan (also cast from `caster`, a body far away, as a car
/// casts its sensors, keeping the scenery round it): all agree exactly, and meet what is expected.
void checkRay(const RayCase& c, const Rigidbody& caster) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance);
    auto all = Physics::RaycastAll(c.origin, c.direction, c.maxDistance);
    const float lengths[] = {c.maxDistance};
    const std::span<const Vector3> directions(&c.direction, 1);
    auto fan = Physics::RaycastFan(c.origin, directions, lengths);
    auto bodyFan = Physics::RaycastFan(c.origin, directions, lengths, Physics::DefaultRaycastLayers,
                                       QueryTriggerInteraction::Ignore, &caster);
    ASSERT_EQ(fan.size(), 1u);
    ASSERT_EQ(bodyFan.size(), 1u);
    if (c.expect.name.empty()) {
        EXPECT_FALSE(found);
        EXPECT_TRUE(all.empty());
        EXPECT_TRUE(fan[0].empty());
        EXPECT_TRUE(bodyFan[0].empty());
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider->gameObject().name, c.expect.name);
    EXPECT_NEAR(hit.distance, c.expect.distance, 1e-5f);
    expectNear(hit.normal, c.expect.normal, 1e-4f);
    expectNear(hit.point, c.origin + c.direction.normalized() * c.expect.distance, 1e-4f);
    ASSERT_EQ(all.size(), 1u);
    ASSERT_EQ(fan[0].size(), 1u);
    ASSERT_EQ(bodyFan[0].size(), 1u);
    for (const RaycastHit* other : {&all[0], &fan[0][0], &bodyFan[0][0]}) {
        EXPECT_EQ(other->collider, hit.collider);
        EXPECT_EQ(other->distance, hit.distance);
        EXPECT_EQ(other->normal, hit.normal);
    }
}

/// A kinematic body far below everything, for the fans cast from a body.
Rigidbody& farBody(PhysicsTest& t) {
    Rigidbody& rb = t.dynamicBox("Caster", {0, -500, 0});
    rb.setIsKinematic(true);
    return rb;
}

}  // namespace

TEST_F(PhysicsTest, RaysMeetTheSharpBoxOfTheCollidersSize) {
    const Rigidbody& caster = farBody(*this);
    staticBox("Crate", {0, 0, 0}, {2, 1, 4});  // half sizes 1, 0.5, 2
    step();
    const float r2 = std::sqrt(2.0f);
    const RayCase cases[] = {
        {"onto a face", {5, 0.2f, 0.3f}, {-1, 0, 0}, 100, {"Crate", 4, {1, 0, 0}}},
        {"slanted, entering through the top", {3, 3, 0}, {-1, -1, 0}, 100, {"Crate", 2.5f * r2, {0, 1, 0}}},
        {"onto an edge: the sharp edge, the lower axis", {3, 2.5f, 0}, {-1, -1, 0}, 100, {"Crate", 2 * r2, {1, 0, 0}}},
        {"a hair inside a corner", {5, 0.49f, 1.99f}, {-1, 0, 0}, 100, {"Crate", 4, {1, 0, 0}}},
        {"along the top face touches its edge", {5, 0.5f, 0}, {-1, 0, 0}, 100, {"Crate", 4, {1, 0, 0}}},
        {"parallel just above the top", {5, 0.501f, 0}, {-1, 0, 0}, 100, {}},
        {"parallel to the end faces, beside the box", {0, 0, 2.01f}, {0, 1, 0}, 100, {}},
        {"stops short", {5, 0, 0}, {-1, 0, 0}, 3.99f, {}},
        {"just reaches", {5, 0, 0}, {-1, 0, 0}, 4.01f, {"Crate", 4, {1, 0, 0}}},
        {"pointing away", {5, 0, 0}, {1, 0, 0}, 100, {}},
        {"from the centre", {0, 0, 0}, {1, 0, 0}, 100, {}},
        {"from just inside a face, inwards", {0.99f, 0, 0}, {-1, 0, 0}, 100, {}},
        {"from just inside a face, outwards", {0.99f, 0, 0}, {1, 0, 0}, 100, {}},
        {"from the face, inwards", {1, 0, 0}, {-1, 0, 0}, 100, {"Crate", 0, {1, 0, 0}}},
        {"from the face, outwards", {1, 0, 0}, {1, 0, 0}, 100, {}},
    };
    for (const RayCase& c : cases) checkRay(c, caster);
}

TEST_F(PhysicsTest, RaysMeetSpheresAndCapsulesOnTheirCurves) {
    // Shapes 10 m apart along x, rays 6 m long: each ray can meet only the shape it is aimed at.
    const float reach = 6;
    const Rigidbody& caster = farBody(*this);
    object("Ball", {10, 0, 0}).AddComponent<SphereCollider>().setRadius(1);
    std::vector<RayCase> cases = {
        {"sphere, through the centre", {10, 5, 0}, {0, -1, 0}, reach, {"Ball", 4, {0, 1, 0}}},
        {"sphere, off the centre", {10.6f, 5, 0}, {0, -1, 0}, reach, {"Ball", 4.2f, {0.6f, 0.8f, 0}}},
        {"sphere, tangent", {10, 1, 5}, {0, 0, -1}, 10, {"Ball", 5, {0, 1, 0}}},
        {"sphere, a hair past the tangent", {10, 1.001f, 5}, {0, 0, -1}, 10, {}},
        {"sphere, from inside towards the centre", {10.5f, 0, 0}, {-1, 0, 0}, reach, {}},
        {"sphere, from inside outwards", {10.5f, 0, 0}, {1, 0, 0}, reach, {}},
    };
    // One capsule per axis, 4 long with radius 0.5: the cylinder's side spans ±1.5 along the axis.
    for (int axis = 0; axis < 3; ++axis) {
        const std::string name = "Pill" + std::to_string(axis);
        const Vector3 centre{20.0f + 10.0f * axis, 0, 0};
        auto& cap = object(name, centre).AddComponent<CapsuleCollider>();
        cap.setDirection(axis);
        cap.setHeight(4);
        cap.setRadius(0.5f);
        Vector3 along, side;  // the capsule's axis, and one across it
        along[axis] = 1;
        side[(axis + 1) % 3] = 1;
        cases.push_back({"capsule, onto the side", centre + side * 5 + along, -side, reach, {name, 4.5f, side}});
        cases.push_back({"capsule, onto the end", centre + along * 5, -along, reach, {name, 3, along}});
        cases.push_back({"capsule, onto the end's curve", centre + along * 5 + side * 0.3f, -along, reach,
                         {name, 3.1f, side * 0.6f + along * 0.8f}});
        cases.push_back({"capsule, where side and end meet", centre + side * 5 + along * 1.5f, -side, reach,
                         {name, 4.5f, side}});
        cases.push_back({"capsule, along its side", centre + side * 0.5f + along * 5, -along, reach,
                         {name, 3.5f, side}});
        cases.push_back({"capsule, past the end", centre + side * 5 + along * 2.01f, -side, reach, {}});
        cases.push_back({"capsule, from inside the end", centre + along * 1.8f, -along, reach, {}});
    }
    step();
    for (const RayCase& c : cases) checkRay(c, caster);
}

TEST_F(PhysicsTest, RaysMeetTheRightChildOfARotatedBody) {
    // A body turned on two axes, its colliders on children offset from it, and its centre of mass off its
    // origin: each child is met where its own transform puts it, and the hit names that child.
    GameObject& rig = object("Rig", {0, 3, 40});
    rig.transform().setRotation(Quaternion::Euler(30, 60, 0));
    auto& rb = rig.AddComponent<Rigidbody>();
    rb.setIsKinematic(true);
    GameObject& plank = object("Plank", {}, &rig.transform());
    plank.transform().setLocalPosition({2, 0, 0});
    plank.AddComponent<BoxCollider>().setSize({1, 1, 3});
    GameObject& knob = object("Knob", {}, &rig.transform());
    knob.transform().setLocalPosition({-2, 0.5f, 0});
    knob.AddComponent<SphereCollider>().setRadius(0.5f);
    const Rigidbody& caster = farBody(*this);
    step();

    const Vector3 p = plank.transform().position(), k = knob.transform().position();
    const Vector3 length = plank.transform().TransformDirection({0, 0, 1});
    const Vector3 across = plank.transform().TransformDirection({1, 0, 0});
    const Vector3 up = rig.transform().TransformDirection({0, 1, 0});
    const RayCase cases[] = {
        {"plank, onto its end", p + length * 5, -length, 100, {"Plank", 3.5f, length}},
        {"plank, onto its side near the end", p + across * 4 + length * 1.4f, -across, 100, {"Plank", 3.5f, across}},
        {"plank, past its end", p + across * 4 + length * 1.6f, -across, 100, {}},
        {"knob, from above in the body's frame", k + up * 3, -up, 100, {"Knob", 2.5f, up}},
        {"from inside the plank", p, length, 1.4f, {}},
    };
    for (const RayCase& c : cases) checkRay(c, caster);

    // From the knob's far side through both children: the knob first, then the plank, each named.
    const Vector3 toPlank = (p - k).normalized();
    auto hits = Physics::RaycastAll(k - toPlank * 3, toPlank, 100);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name, "Knob");
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-5f);
    EXPECT_EQ(hits[1].gameObject->name, "Plank");
    EXPECT_EQ(hits[0].rigidbody, &rb);
    EXPECT_EQ(hits[1].rigidbody, &rb);
}
