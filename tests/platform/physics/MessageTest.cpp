// Trigger and collision messages: enter, stay and exit from comparing steps, who hears them, and what
// happens when a handler disables or destroys one end.
#include "PhysicsFixture.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/FixedJoint.hpp"

using namespace eng;
using namespace eng::test;

TEST_F(PhysicsTest, FastSphereThroughAThinTriggerEntersAndExitsOnce) {
    BoxCollider& gate = trigger("Gate", {0, 10, 0}, {10, 10, 0.1f});
    auto& gateRec = gate.gameObject().AddComponent<Recorder>();
    // 300 m/s is 6 m per step: the sphere is never inside the gate at the end of a step.
    for (float speed : {5.0f, 300.0f}) {
        int enters = gateRec.enters, exits = gateRec.exits;
        Rigidbody& ball = dynamicSphere("Ball", {0, 10, -20}, 0.25f);
        ball.useGravity = false;
        ball.setVelocity({0, 0, speed});
        auto& ballRec = ball.gameObject().AddComponent<Recorder>();
        seconds(50.0f / speed);
        EXPECT_EQ(gateRec.enters - enters, 1) << speed;
        EXPECT_EQ(gateRec.exits - exits, 1) << speed;
        EXPECT_EQ(ballRec.enters, 1) << speed;
        EXPECT_EQ(ballRec.exits, 1) << speed;
        EXPECT_EQ(ballRec.collisions, 0) << speed;  // a trigger pushes nothing
        EXPECT_NEAR(ball.velocity().z, speed, 1e-3f);
        Object::Destroy(&ball.gameObject());
        step();
    }
}

TEST_F(PhysicsTest, StayRunsOncePerStepWhileInside) {
    BoxCollider& zone = trigger("Zone", {0, 0, 0}, {4, 4, 4});
    auto& rec = zone.gameObject().AddComponent<Recorder>();
    Rigidbody& ball = dynamicSphere("Ball", {0, 0, 0}, 0.5f);
    ball.useGravity = false;
    step();
    EXPECT_EQ(rec.log, (std::vector<std::string>{"enter Ball"}));
    step(10);
    EXPECT_EQ(rec.stays, 10);
    // Several frames' worth of steps in one frame: one stay per step.
    engine.step(0.1);
    EXPECT_EQ(rec.stays, 15);
    // The ball's own parts never listened for stays; a listener added now hears them from the next step.
    auto& late = ball.gameObject().AddComponent<Recorder>();
    step(2);
    EXPECT_EQ(late.stays, 2);
    EXPECT_EQ(rec.stays, 17);
    ball.transform().setPosition({0, 50, 0});
    step(2);
    EXPECT_EQ(rec.exits, 1);
    EXPECT_EQ(rec.stays, 17);
}

// Who hears stays is remembered from step to step while nobody listens; a listener that appears later on
// either side of a pair hears the very next stay: added to the zone or to the body of a child collider, or
// a listening body further up that takes the collider over when the nearer body is switched off.
TEST_F(PhysicsTest, StayListenersThatAppearLaterHearTheNextStay) {
    // A zone with a seat inside it on a body, none of them listening for stays.
    struct Quiet {
        BoxCollider* zone;
        GameObject* body;
    };
    auto quiet = [&](float x) {
        BoxCollider& zone = trigger("Zone", {x, 0, 0}, {4, 4, 4});
        GameObject& body = object("Quiet", {x, 0, 0});
        body.AddComponent<Rigidbody>().useGravity = false;
        object("Seat", {x, 0, 0}, &body.transform()).AddComponent<SphereCollider>().setRadius(0.5f);
        return Quiet{&zone, &body};
    };
    Quiet first = quiet(0), second = quiet(100), third = quiet(200);
    GameObject& outer = object("Outer", {200, 0, 0});
    outer.AddComponent<Rigidbody>().useGravity = false;
    auto& outerRec = outer.AddComponent<Recorder>();
    third.body->transform().SetParent(&outer.transform());
    step(5);  // stays so far reach nobody
    EXPECT_EQ(outerRec.stays, 0);
    third.body->GetComponent<Rigidbody>()->setEnabled(false);
    step(2);
    EXPECT_EQ(outerRec.stays, 2);
    EXPECT_EQ(outerRec.enters, 0);  // the seat moved over to it without leaving the zone

    auto& zoneRec = first.zone->gameObject().AddComponent<Recorder>();
    step(2);
    EXPECT_EQ(zoneRec.stays, 2);
    auto& bodyRec = second.body->AddComponent<Recorder>();
    step(3);
    EXPECT_EQ(bodyRec.stays, 3);
    EXPECT_EQ(bodyRec.enters, 0);  // the seat stayed in the zone throughout
    EXPECT_EQ(zoneRec.stays, 5);
    EXPECT_EQ(outerRec.stays, 7);
}

// A trigger hears a body exactly while their shapes overlap: just touching or deep inside, not a hair apart.
TEST_F(PhysicsTest, TriggerOverlapIsExactAtTheEdgeAndDeepInside) {
    BoxCollider& zone = trigger("Zone", {0, 0, 0}, {4, 4, 4});  // faces at ±2
    auto& rec = zone.gameObject().AddComponent<Recorder>();
    struct Case {
        const char* body;
        float x;  // centre of the body, on the zone's x axis
        bool inside;
    };
    const Case cases[] = {
        {"sphere", 2.49f, true},  {"sphere", 2.52f, false}, {"sphere", 0.3f, true},
        {"box", 2.49f, true},     {"box", 2.52f, false},    {"box", 0.0f, true},
        {"capsule", 2.49f, true}, {"capsule", 2.52f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.body) + " at " + std::to_string(c.x));
        GameObject& go = object("Body", {c.x, 0, 0});
        if (c.body == std::string("sphere")) go.AddComponent<SphereCollider>().setRadius(0.5f);
        if (c.body == std::string("box")) go.AddComponent<BoxCollider>();  // 1 m cube: its face at x − 0.5
        if (c.body == std::string("capsule")) {
            auto& capsule = go.AddComponent<CapsuleCollider>();
            capsule.setRadius(0.5f);
            capsule.setHeight(3.0f);
        }
        go.AddComponent<Rigidbody>().useGravity = false;
        const int before = rec.enters;
        step(2);
        EXPECT_EQ(rec.enters - before, c.inside ? 1 : 0);
        Object::Destroy(&go);
        step();
    }
}

TEST_F(PhysicsTest, SphereTriggersAndTurnedZonesAreExactAtTheEdge) {
    // A ball 0.5 m across against a sphere zone of radius 2 and against a zone turned 45° about y, its
    // corner on the x axis at 2√2: near the edge, deep inside and well clear.
    struct Case {
        const char* zone;
        float x;
        bool inside;
    };
    const Case cases[] = {
        {"sphere", 2.49f, true}, {"sphere", 2.52f, false}, {"sphere", 2.3f, true},
        {"sphere", 0.0f, true},  {"sphere", 2.8f, false},  {"turned", 3.30f, true},
        {"turned", 3.36f, false}, {"turned", 1.0f, true},  {"turned", 4.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " at " + std::to_string(c.x));
        GameObject& zone = object("Zone", {0, 0, 0});
        if (c.zone == std::string("sphere")) {
            auto& sphere = zone.AddComponent<SphereCollider>();
            sphere.setRadius(2.0f);
            sphere.setIsTrigger(true);
        } else {
            zone.transform().setRotation(Quaternion::Euler(0, 45, 0));
            auto& box = zone.AddComponent<BoxCollider>();
            box.setSize({4, 4, 4});
            box.setIsTrigger(true);
        }
        auto& rec = zone.AddComponent<Recorder>();
        GameObject& ball = object("Ball", {c.x, 0, 0});
        ball.AddComponent<SphereCollider>().setRadius(0.5f);
        ball.AddComponent<Rigidbody>().useGravity = false;
        step(2);
        EXPECT_EQ(rec.enters, c.inside ? 1 : 0);
        Object::Destroy(&ball);
        Object::Destroy(&zone);
        step();
    }
}

TEST_F(PhysicsTest, MessagesReachBothObjectsAndTheBodyOfAChildCollider) {
    BoxCollider& zone = trigger("Zone", {0, 10, 0}, {4, 4, 4});
    auto& zoneRec = zone.gameObject().AddComponent<Recorder>();
    GameObject& bike = object("Bike", {0, 20, 0});
    auto& rb = bike.AddComponent<Rigidbody>();
    rb.useGravity = false;
    auto& bikeRec = bike.AddComponent<Recorder>();
    GameObject& seat = object("Seat", {0, 20, 0}, &bike.transform());
    seat.AddComponent<SphereCollider>();
    auto& seatRec = seat.AddComponent<Recorder>();

    bike.transform().setPosition({0, 10, 0});
    step();
    EXPECT_EQ(zoneRec.log, (std::vector<std::string>{"enter Seat"}));
    EXPECT_EQ(seatRec.log, (std::vector<std::string>{"enter Zone"}));
    EXPECT_EQ(bikeRec.log, (std::vector<std::string>{"enter Zone"}));

    // Collision enter goes to both sides too, with the other side's collider and body.
    ground();
    Rigidbody& box = dynamicBox("Box", {5, 0.55f, 0});
    auto& boxRec = box.gameObject().AddComponent<Recorder>();
    auto& groundRec = GameObject::Find("Ground")->AddComponent<Recorder>();
    step(10);
    ASSERT_EQ(boxRec.collisions, 1);
    EXPECT_EQ(boxRec.hits[0].collider->gameObject().name, "Ground");
    EXPECT_EQ(boxRec.hits[0].rigidbody, nullptr);
    ASSERT_FALSE(boxRec.hits[0].contacts.empty());
    EXPECT_GT(boxRec.hits[0].contacts[0].normal.y, 0.9f);  // pointing from the ground to the box
    ASSERT_EQ(groundRec.collisions, 1);
    EXPECT_EQ(groundRec.hits[0].rigidbody, &box);
    EXPECT_LT(groundRec.hits[0].contacts[0].normal.y, -0.9f);
    step(10);
    EXPECT_EQ(boxRec.collisions, 1);  // resting is no new collision
}

TEST_F(PhysicsTest, HandlerThatDestroysTheOtherObjectEndsItsCallbacks) {
    BoxCollider& zone = trigger("Zone", {0, 0, 0}, {4, 4, 4});  // made first: its handlers run first
    auto& zoneRec = zone.gameObject().AddComponent<Recorder>();
    zoneRec.onEnter = [](Collider& other) { Object::Destroy(&other.gameObject()); };
    Rigidbody& ball = dynamicSphere("Ball", {0, 0, 0});
    ball.useGravity = false;
    auto& ballRec = ball.gameObject().AddComponent<Recorder>();
    auto& second = ball.gameObject().AddComponent<Recorder>();
    Handle<GameObject> gone(&ball.gameObject());

    engine.step(0.02);
    EXPECT_FALSE(gone);
    EXPECT_EQ(zoneRec.enters, 1);
    step(3);
    EXPECT_EQ(zoneRec.stays, 0);
    EXPECT_EQ(zoneRec.exits, 1);  // the survivor hears that it left
    (void)ballRec;
    (void)second;
}

TEST_F(PhysicsTest, HandlerThatDestroysTheOtherObjectInTheSameStepStopsItsHandlers) {
    // Here the ball's handlers would run after the zone's in the same step; the zone destroys it first.
    BoxCollider& zone = trigger("Zone", {0, 0, 0}, {4, 4, 4});
    auto& zoneRec = zone.gameObject().AddComponent<Recorder>();
    Rigidbody& ball = dynamicSphere("Ball", {0, 0, 0});
    ball.useGravity = false;
    auto& ballRec = ball.gameObject().AddComponent<Recorder>();
    int ballCalls = -1;
    zoneRec.onEnter = [&](Collider& other) {
        Object::Destroy(&other.gameObject());
        ballCalls = ballRec.enters;
    };
    // Watch the ball's recorder before the frame ends and frees it.
    struct Watch : Component {
        Recorder* rec = nullptr;
        int* seen = nullptr;
        void LateUpdate() override { *seen = rec->enters + rec->stays + rec->exits; }
    };
    int seen = -1;
    auto& watch = object("Watch").AddComponent<Watch>();
    watch.rec = &ballRec;
    watch.seen = &seen;
    step();
    EXPECT_EQ(zoneRec.enters, 1);
    EXPECT_EQ(ballCalls, 0);
    EXPECT_EQ(seen, 0);
}

TEST_F(PhysicsTest, DisablingAColliderOrDeactivatingItsObjectSendsTheExitsDue) {
    BoxCollider& zone = trigger("Zone", {0, 0, 0}, {4, 4, 4});
    auto& zoneRec = zone.gameObject().AddComponent<Recorder>();
    Rigidbody& a = dynamicSphere("A", {1, 0, 0});
    Rigidbody& b = dynamicSphere("B", {-1, 0, 0});
    a.useGravity = b.useGravity = false;
    auto& aRec = a.gameObject().AddComponent<Recorder>();
    step(2);
    ASSERT_EQ(zoneRec.enters, 2);

    a.gameObject().GetComponent<Collider>()->setEnabled(false);
    EXPECT_EQ(zoneRec.log.back(), "exit A");  // at once, not at the next step
    EXPECT_EQ(aRec.exits, 0);                 // a disabled collider hears nothing
    step(2);
    EXPECT_EQ(zoneRec.exits, 1);

    auto& bRec = b.gameObject().AddComponent<Recorder>();
    zone.gameObject().SetActive(false);
    EXPECT_EQ(bRec.log, (std::vector<std::string>{"exit Zone"}));
    EXPECT_EQ(zoneRec.exits, 1);
    zone.gameObject().SetActive(true);
    step();
    EXPECT_EQ(bRec.log.back(), "enter Zone");

    // A collider that becomes a trigger leaves as what it was.
    a.gameObject().GetComponent<Collider>()->setEnabled(true);
    step();
    EXPECT_EQ(zoneRec.log[zoneRec.log.size() - 2], "enter A");  // pairs go in creation order: A before B
    EXPECT_EQ(zoneRec.log.back(), "stay B");
    zone.setIsTrigger(false);
    EXPECT_EQ(bRec.log.back(), "exit Zone");
}

// A handler that takes colliders out while the step's messages go out: the pair it left that had entered
// exits at once, the one still waiting for its enter is never heard of, and neither comes up again.
TEST_F(PhysicsTest, CollidersTakenOutByAHandlerDropTheirPendingMessages) {
    BoxCollider& zone = trigger("Zone", {0, 0, 0}, {8, 4, 4});
    auto& rec = zone.gameObject().AddComponent<Recorder>();
    Rigidbody& a = dynamicSphere("A", {-2, 0, 0});
    a.useGravity = false;
    step();
    Rigidbody& b = dynamicSphere("B", {0, 0, 0});
    Rigidbody& c = dynamicSphere("C", {2, 0, 0});
    b.useGravity = c.useGravity = false;
    rec.onEnter = [&](Collider& other) {
        if (&other.gameObject() != &b.gameObject()) return;
        a.gameObject().GetComponent<Collider>()->setEnabled(false);
        c.gameObject().GetComponent<Collider>()->setEnabled(false);
    };
    step();
    EXPECT_EQ(rec.log, (std::vector<std::string>{"enter A", "stay A", "enter B", "exit A"}));
    step();
    EXPECT_EQ(rec.log.back(), "stay B");
    EXPECT_EQ(rec.exits, 1);
    c.gameObject().GetComponent<Collider>()->setEnabled(true);
    step();
    EXPECT_EQ(rec.log[rec.log.size() - 2], "stay B");
    EXPECT_EQ(rec.log.back(), "enter C");
}

TEST_F(PhysicsTest, MessagesGoOutInCreationOrderWhateverTheSimulationOrder) {
    BoxCollider& zone = trigger("Zone", {0, 0, 0}, {40, 4, 4});
    auto& rec = zone.gameObject().AddComponent<Recorder>();
    const char* names[] = {"E", "D", "C", "B", "A"};
    float x = 15;
    for (const char* n : names) {
        Rigidbody& rb = dynamicSphere(n, {x, 0, 0});
        rb.useGravity = false;
        x -= 7;
    }
    step();
    EXPECT_EQ(rec.log, (std::vector<std::string>{"enter E", "enter D", "enter C", "enter B", "enter A"}));
}

TEST_F(PhysicsTest, TriggersOnABodyMoveWithItAndIgnoreItsOwnColliders) {
    // A car with a big detection sphere, as the opponents carry, and a brake zone on the road.
    BoxCollider& zone = trigger("BrakeZone", {0, 1, 30}, {10, 2, 4});
    auto& zoneRec = zone.gameObject().AddComponent<Recorder>();
    GameObject& car = object("Car", {0, 1, 0});
    car.AddComponent<BoxCollider>();
    auto& rb = car.AddComponent<Rigidbody>();
    rb.useGravity = false;
    auto& carRec = car.AddComponent<Recorder>();
    GameObject& detector = object("Detector", {0, 1, 0}, &car.transform());
    auto& sphere = detector.AddComponent<SphereCollider>();
    sphere.setIsTrigger(true);
    sphere.setRadius(10);
    step(3);
    EXPECT_EQ(carRec.enters, 0);  // its own box does not count

    rb.setVelocity({0, 0, 10});
    seconds(2.0f);  // the detector's front reaches the zone after 18 m
    ASSERT_FALSE(zoneRec.log.empty());
    EXPECT_EQ(zoneRec.log.front(), "enter Detector");
    EXPECT_EQ(carRec.log.front(), "enter BrakeZone");
    EXPECT_EQ(sphere.attachedRigidbody(), &rb);
}

TEST_F(PhysicsTest, SceneChangeTearsEverythingDownWithoutStrayMessages) {
    engine.registerScene("Next", [](Scene&) {});
    ground();
    BoxCollider& zone = trigger("Zone", {0, 5, 0}, {4, 4, 4});
    auto& zoneRec = zone.gameObject().AddComponent<Recorder>();
    Rigidbody& ball = dynamicSphere("Ball", {0, 5, 0});
    ball.useGravity = false;
    auto& hinge = dynamicBox("Swing", {5, 5, 0}).gameObject().AddComponent<FixedJoint>();
    hinge.setConnectedBody(&ball);
    // One object survives the change; its collider belonged to the old scene's world.
    GameObject& keeper = object("Keeper", {0, 5, 0});
    keeper.AddComponent<SphereCollider>().setIsTrigger(true);
    Object::DontDestroyOnLoad(keeper);
    step(3);
    ASSERT_GT(zoneRec.stays, 0);

    SceneManager::LoadScene("Next");
    step(2);
    EXPECT_EQ(engine.activeScene().name(), "Next");
    Collider* kept = GameObject::Find("Keeper")->GetComponent<Collider>();
    EXPECT_FALSE(kept->registered());
    kept->setEnabled(false);  // nothing left to tell
    kept->setEnabled(true);
    step();
    EXPECT_EQ(engine.activeScene().system<PhysicsWorld>().bodyCount(), 0);
}

// A trigger told not to meet triggers hears bodies only; switched back, it hears the other volume again.
TEST_F(PhysicsTest, ATriggerThatMeetsNoTriggersHearsOnlyBodies) {
    BoxCollider& reach = trigger("Reach", {0, 0, 0}, {6, 6, 6});
    reach.setMeetsTriggers(false);
    auto& rec = reach.gameObject().AddComponent<Recorder>();
    // Another volume riding on a kinematic body, and a ball: both inside the reach.
    BoxCollider& other = trigger("Other", {1, 0, 0}, {2, 2, 2});
    other.gameObject().AddComponent<Rigidbody>().setIsKinematic(true);
    Rigidbody& ball = dynamicSphere("Ball", {-1, 0, 0}, 0.5f);
    ball.useGravity = false;
    step(2);
    auto heard = [&](const std::string& line) { return std::find(rec.log.begin(), rec.log.end(), line) != rec.log.end(); };
    EXPECT_TRUE(heard("enter Ball"));
    EXPECT_FALSE(heard("enter Other"));
    reach.setMeetsTriggers(true);
    step(2);
    EXPECT_TRUE(heard("enter Other"));
}
