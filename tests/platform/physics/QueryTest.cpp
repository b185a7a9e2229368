// Ray casts and sphere overlaps.
#include <cmath>

#include "PhysicsFixture.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/Physics.hpp"

using namespace eng;
using namespace eng::test;

struct QueryTest : PhysicsTest {
    void SetUp() override {
        PhysicsTest::SetUp();
        // Along +Z from the origin: a trigger at 2, a wall on layer 8 at 5, a body at 10, a far wall at 20.
        trigger("Checkpoint", {0, 0, 2}, {4, 4, 0.2f});
        staticBox("Wall", {0, 0, 5}, {4, 4, 1}).gameObject().layer = 8;
        Rigidbody& crate = dynamicBox("Crate", {0, 0, 10});
        crate.setIsKinematic(true);
        staticBox("Far", {0, 0, 20}, {4, 4, 1});
    }
};

TEST_F(QueryTest, RayCastFindsTheNearestSolidHitAndHonoursTheMask) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name, "Wall");  // the trigger before it is ignored
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    expectNear(hit.point, {0, 0, 4.5f}, 1e-4f);
    expectNear(hit.normal, {0, 0, -1}, 1e-4f);
    EXPECT_EQ(hit.rigidbody, nullptr);

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 3}, hit, 100, ~(1 << 8)));  // direction need not be unit
    EXPECT_EQ(hit.gameObject->name, "Crate");
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    EXPECT_EQ(hit.rigidbody, hit.gameObject->GetComponent<Rigidbody>());

    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.4f));  // stops short of the wall
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.6f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 0));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100));
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.gameObject->name, "Checkpoint");

    // Bad rays find nothing and do not crash.
    EXPECT_FALSE(Physics::Raycast({NAN, 0, 0}, {0, 0, 1}, 100));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, -1.0f));
}

TEST_F(PhysicsTest, RayCastFindsTheNearestAmongManyWhateverTheirOrder) {
    // The nearest-hit walk stops looking into boxes beyond the nearest hit so far; made in a scattered order,
    // the boxes sit in the broadphase in no order along any ray, so a far one is often met first. Every ray
    // must still end where the full list of its hits begins.
    for (int i = 0; i < 40; ++i) {
        const float z = static_cast<float>((i * 17) % 40) * 3.0f + 4.0f;
        const float x = static_cast<float>((i * 7) % 5) - 2.0f;
        staticBox("Box" + std::to_string(i), {x, 0, z}, {0.8f, 2, 0.5f + 0.05f * static_cast<float>(i % 3)});
    }
    dynamicBox("Moving", {0.3f, 0, 61.2f}).setIsKinematic(true);
    step();
    int hits = 0;
    for (int k = 0; k < 60; ++k) {
        const Vector3 from{static_cast<float>(k % 5) - 2.0f + 0.1f * static_cast<float>(k % 3), 0.2f,
                           static_cast<float>(k) * 2.0f - 10.0f};
        const Vector3 dir = Vector3{0.02f * static_cast<float>(k % 4 - 1), 0, k % 7 == 0 ? -1.0f : 1.0f}.normalized();
        RaycastHit hit;
        auto all = Physics::RaycastAll(from, dir, 150);
        ASSERT_EQ(Physics::Raycast(from, dir, hit, 150), !all.empty()) << "ray " << k;
        if (all.empty()) continue;
        ++hits;
        EXPECT_EQ(hit.gameObject, all.front().gameObject) << "ray " << k;
        EXPECT_NEAR(hit.distance, all.front().distance, 1e-4f) << "ray " << k;
    }
    EXPECT_GT(hits, 40);
}

TEST_F(QueryTest, RayCastAllListsEveryHitNearestFirst) {
    auto hits = Physics::RaycastAll({0, 0, -1}, {0, 0, 1}, 100);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name, "Wall");
    EXPECT_EQ(hits[1].gameObject->name, "Crate");
    EXPECT_EQ(hits[2].gameObject->name, "Far");
    EXPECT_NEAR(hits[2].distance, 20.5f, 1e-3f);
    EXPECT_EQ(Physics::RaycastAll({0, 0, -1}, {0, 0, 1}, 12).size(), 2u);
    EXPECT_EQ(Physics::RaycastAll({0, 0, -1}, {0, 0, 1}, 100, 1 << 8).size(), 1u);

    // Leaving the crate's body out: only what lies beyond it.
    Rigidbody* crate = GameObject::Find("Crate")->GetComponent<Rigidbody>();
    EXPECT_EQ(Physics::RaycastAll({0, 0, 8}, {0, 0, 1}, 100).size(), 2u);
    hits = Physics::RaycastAll({0, 0, 8}, {0, 0, 1}, 100, Physics::DefaultRaycastLayers,
                               QueryTriggerInteraction::Ignore, crate);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject->name, "Far");
}

TEST_F(QueryTest, RayFanGivesEachRayWhatRaycastAllGives) {
    // Rays whose shared box holds every object while each ray meets only some (or none) of them, and rays
    // that are refused outright.
    Rigidbody* crate = GameObject::Find("Crate")->GetComponent<Rigidbody>();
    const Vector3 origin{0, 0, -1};
    const Vector3 dirs[] = {{0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {0.1f, 0.05f, 1}, {0, 0, 1}, {0, 0, 0}, {0, 0, 1}};
    const float lengths[] = {100, 12, 30, 40, 0.5f, 10, -1};
    // Cast from a body and ignoring triggers, the fan keeps the scenery round that body between casts.
    using QTI = QueryTriggerInteraction;
    std::vector<std::vector<RaycastHit>> kept;
    for (const Rigidbody* ignore : {static_cast<const Rigidbody*>(nullptr), static_cast<const Rigidbody*>(crate)}) {
        for (int mask : {Physics::DefaultRaycastLayers, ~(1 << 8)}) {
            for (QTI triggers : {QTI::Collide, QTI::Ignore}) {
                SCOPED_TRACE(testing::Message() << "ignore " << !!ignore << " mask " << mask << " triggers "
                                                << (triggers == QTI::Collide));
                auto fan = Physics::RaycastFan(origin, dirs, lengths, mask, triggers, ignore);
                Physics::RaycastFan(origin, dirs, lengths, kept, mask, triggers, ignore);
                ASSERT_EQ(fan.size(), std::size(dirs));
                ASSERT_EQ(kept.size(), std::size(dirs));
                for (std::size_t i = 0; i < fan.size(); ++i) {
                    auto one = Physics::RaycastAll(origin, dirs[i], lengths[i], mask, triggers, ignore);
                    ASSERT_EQ(fan[i].size(), one.size()) << "ray " << i;
                    ASSERT_EQ(kept[i].size(), one.size()) << "ray " << i;
                    for (std::size_t h = 0; h < one.size(); ++h) {
                        for (const RaycastHit* got : {&fan[i][h], &kept[i][h]}) {
                            EXPECT_EQ(got->collider, one[h].collider) << "ray " << i << " hit " << h;
                            EXPECT_EQ(got->distance, one[h].distance) << "ray " << i << " hit " << h;
                            EXPECT_EQ(got->normal, one[h].normal) << "ray " << i << " hit " << h;
                        }
                    }
                }
                EXPECT_TRUE(fan[2].empty() && fan[4].empty() && fan[5].empty() && fan[6].empty());
                EXPECT_EQ(fan[0].size(), (ignore ? 2u : 3u) + (mask == Physics::DefaultRaycastLayers ? 1u : 0u) -
                                             (triggers == QTI::Ignore ? 1u : 0u));
            }
        }
    }
    EXPECT_EQ(Physics::RaycastFan({0, 0, -1}, dirs, std::span<const float>(lengths, 1))[0].size(), 3u);
}

TEST_F(PhysicsTest, RayFanFromABodyFollowsTheSceneryAndTheBodiesAroundIt) {
    // A sensor body casting three rays along +X, +Z and -Z, 10 m each, from inside its own box. Between
    // casts the sensor moves a little and far, scenery comes, moves, changes layer and goes, and a body drives
    // across a ray: each cast must give what RaycastAll gives, ray by ray.
    GameObject& sensorGo = object("Sensor", {0, 0, 0});
    sensorGo.AddComponent<BoxCollider>().setSize({1, 1, 1});
    Rigidbody& sensor = sensorGo.AddComponent<Rigidbody>();
    sensor.setIsKinematic(true);
    staticBox("East", {8, 0, 0}, {1, 4, 4});
    staticBox("North", {0, 0, 30}, {4, 4, 1});
    Rigidbody& cart = dynamicBox("Cart", {0, 0, -40});
    cart.setIsKinematic(true);
    step();

    const Vector3 dirs[] = {{1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    const float lengths[] = {10, 10, 10};
    const int mask = ~(1 << 8);
    std::vector<std::vector<RaycastHit>> fan;
    // The first solid each ray meets, after checking every hit against RaycastAll.
    auto cast = [&]() {
        const Vector3 origin = sensorGo.transform().position();
        Physics::RaycastFan(origin, dirs, lengths, fan, mask, QueryTriggerInteraction::Ignore, &sensor);
        std::vector<std::string> first;
        for (std::size_t i = 0; i < std::size(dirs); ++i) {
            auto one = Physics::RaycastAll(origin, dirs[i], lengths[i], mask, QueryTriggerInteraction::Ignore, &sensor);
            EXPECT_EQ(fan[i].size(), one.size()) << "ray " << i;
            for (std::size_t h = 0; h < std::min(one.size(), fan[i].size()); ++h) {
                EXPECT_EQ(fan[i][h].collider, one[h].collider) << "ray " << i << " hit " << h;
                EXPECT_EQ(fan[i][h].distance, one[h].distance) << "ray " << i << " hit " << h;
                EXPECT_EQ(fan[i][h].normal, one[h].normal) << "ray " << i << " hit " << h;
                EXPECT_EQ(fan[i][h].point, one[h].point) << "ray " << i << " hit " << h;
            }
            first.push_back(fan[i].empty() ? "" : fan[i][0].gameObject->name);
        }
        return first;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(cast(), (Names{"East", "", ""}));

    // A little way along: the kept scenery still serves, and North is still out of reach.
    sensorGo.transform().setPosition({0, 0, 1});
    step();
    EXPECT_EQ(cast(), (Names{"East", "", ""}));

    // New scenery, and scenery moved, within the kept box; then a piece off the mask, changed with no step.
    BoxCollider& south = staticBox("South", {0, 0, -6}, {4, 4, 1});
    step();
    EXPECT_EQ(cast(), (Names{"East", "", "South"}));
    GameObject::Find("North")->transform().setPosition({0, 0, 9});
    step();
    EXPECT_EQ(cast(), (Names{"East", "North", "South"}));
    south.gameObject().layer = 8;
    EXPECT_EQ(cast(), (Names{"East", "North", ""}));
    Object::Destroy(GameObject::Find("East"));
    step();
    EXPECT_EQ(cast(), (Names{"", "North", ""}));

    // A body moves into the +X ray, in front of where East stood.
    cart.transform().setPosition({5, 0, 1});
    step();
    EXPECT_EQ(cast(), (Names{"Cart", "North", ""}));

    // Far away, then back: the kept scenery is looked up afresh each time.
    sensorGo.transform().setPosition({200, 0, 0});
    step();
    EXPECT_EQ(cast(), (Names{"", "", ""}));
    sensorGo.transform().setPosition({0, 0, 1});
    step();
    EXPECT_EQ(cast(), (Names{"Cart", "North", ""}));
}

TEST_F(PhysicsTest, RayNearGivesRaycastsHitAsTheWorldAroundItChanges) {
    // Two rays straight down, 2.6 m apart, from 40 m above the ground, cast again and again as they travel
    // (what follows the ground casts them every frame). Between casts a step comes on the ground, moves, goes
    // off the mask and is destroyed, a body drives under a ray, and the rays go far away and back: each cast
    // must give what Raycast gives.
    ground();
    Rigidbody& cart = dynamicBox("Cart", {0, 0.5f, -40});
    cart.setIsKinematic(true);
    step();
    const int mask = ~(1 << 8);
    Vector3 at{0, 0, 0};
    // What the rear and the front ray hit first.
    auto cast = [&]() {
        std::vector<std::string> first;
        for (const Vector3 axle : {at - Vector3{0, 0, 1.3f}, at + Vector3{0, 0, 1.3f}}) {
            const Vector3 from = axle + Vector3::up() * 40.0f;
            RaycastHit near, once;
            const bool metNear = Physics::RaycastNear(from, Vector3::down(), near, 80.0f, mask);
            const bool met = Physics::Raycast(from, Vector3::down(), once, 80.0f, mask);
            EXPECT_EQ(metNear, met);
            if (!met || !metNear) {
                first.push_back("");
                continue;
            }
            EXPECT_EQ(near.collider, once.collider);
            EXPECT_EQ(near.distance, once.distance);
            EXPECT_EQ(near.point, once.point);
            EXPECT_EQ(near.normal, once.normal);
            first.push_back(near.gameObject->name);
        }
        return first;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(cast(), (Names{"Ground", "Ground"}));

    // A step put on the ground under the front ray, then moved under the rear one; off the mask; gone.
    BoxCollider& kerb = staticBox("Kerb", {0, 0.25f, 1.3f}, {2, 0.5f, 1});
    step();
    EXPECT_EQ(cast(), (Names{"Ground", "Kerb"}));
    at = {0, 0, 0.5f};  // a little way along: the kept scenery still serves
    kerb.transform().setPosition({0, 0.25f, -0.8f});
    step();
    EXPECT_EQ(cast(), (Names{"Kerb", "Ground"}));
    kerb.gameObject().layer = 8;
    EXPECT_EQ(cast(), (Names{"Ground", "Ground"}));
    kerb.gameObject().layer = 0;
    Object::Destroy(&kerb.gameObject());
    step();
    EXPECT_EQ(cast(), (Names{"Ground", "Ground"}));

    // A body drives under the front ray.
    cart.transform().setPosition({0, 0.5f, 1.8f});
    step();
    EXPECT_EQ(cast(), (Names{"Ground", "Cart"}));

    // Off the ground's edge, then back.
    at = {300, 0, 0};
    EXPECT_EQ(cast(), (Names{"", ""}));
    at = {0, 0, 0.5f};
    EXPECT_EQ(cast(), (Names{"Ground", "Cart"}));
}

TEST_F(QueryTest, OverlapSphereFindsWhatTouchesIt) {
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject().name);
        return out;
    };
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 3}, 1.6f)), (std::vector<std::string>{"Checkpoint", "Wall"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 3}, 1.6f, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"Wall"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 3}, 1.4f)), (std::vector<std::string>{"Checkpoint"}));
    // Off the crate's corner (0.5, 0.5, 10.5): both spheres overlap its bounding box; only the nearer touches.
    EXPECT_EQ(Physics::OverlapSphere({0.7f, 0.7f, 10.7f}, 0.45f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({0.8f, 0.8f, 10.8f}, 0.45f).empty());
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 10}, 1, ~(1 << 0)).size(), 0u);
}

TEST_F(PhysicsTest, RaysMeetMeshesTerrainAndEveryShape) {
    // A ramp made of two triangles rising along +Z, 45 degrees.
    GameObject& ramp = object("Ramp", {50, 0, 0});
    ramp.AddComponent<MeshCollider>().setMesh({{-2, 0, 0}, {2, 0, 0}, {-2, 4, 4}, {2, 4, 4}}, {0, 2, 1, 1, 2, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({50, 10, 2}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    expectNear(hit.normal, Vector3(0, 1, -1).normalized(), 1e-3f);

    TerrainCollider& land = terrain({-10, 0, -10}, 20, 1.0f, [](float x, float z) { return 0.1f * x + 0.05f * z * z; });
    for (Vector3 p : {Vector3{0.3f, 0, 0.7f}, Vector3{-5.5f, 0, 3.25f}, Vector3{7.9f, 0, -9.1f}}) {
        ASSERT_TRUE(Physics::Raycast(p + Vector3(0, 50, 0), Vector3::down(), hit));
        EXPECT_EQ(hit.collider, &land);
        EXPECT_NEAR(hit.point.y, land.SampleHeight(p), 2e-3f) << p.x << "," << p.z;
    }
    EXPECT_FALSE(Physics::Raycast({30, 50, 30}, Vector3::down(), 100));  // off the grid

    GameObject& pill = object("Pill", {0, 20, 0});
    auto& cap = pill.AddComponent<CapsuleCollider>();
    cap.setDirection(0);
    cap.setHeight(4);
    cap.setRadius(0.5f);
    ASSERT_TRUE(Physics::Raycast({1.8f, 30, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 20.0f + std::sqrt(0.25f - 0.3f * 0.3f), 1e-3f);  // on the cap's curve

    GameObject& scaled = object("Scaled", {0, 40, 0});
    scaled.transform().setLocalScale({2, 2, 2});
    scaled.AddComponent<SphereCollider>().setCenter({0, 1, 0});
    ASSERT_TRUE(Physics::Raycast({0, 60, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 43.0f, 1e-3f);  // centre 42, radius 1
}

TEST_F(PhysicsTest, BadMeshesAndGridsAreRefused) {
    GameObject& go = object("Bad");
    auto& mesh = go.AddComponent<MeshCollider>();
    mesh.setMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
    EXPECT_TRUE(Debug::contains("MeshCollider on 'Bad'"));
    EXPECT_TRUE(mesh.triangles().empty());
    auto& land = object("BadLand").AddComponent<TerrainCollider>();
    EXPECT_FALSE(land.setHeights(3, 3, {0, 0, 0}, 10, 10));
    EXPECT_FALSE(land.setHeights(2, 2, {0, NAN, 0, 0}, 10, 10));
    EXPECT_EQ(Debug::count("TerrainCollider on 'BadLand'"), 2u);
    step();
    EXPECT_FALSE(Physics::Raycast({0.5f, 5, 0.5f}, Vector3::down(), 10));
}
