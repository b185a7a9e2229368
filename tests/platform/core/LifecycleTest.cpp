#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Application.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Time.hpp"

using namespace eng;

namespace {

std::vector<std::string> g_log;

struct Probe : Component {
    std::string id;
    explicit Probe(std::string i = "p") : id(std::move(i)) {}
    void Awake() override { g_log.push_back(id + ".Awake"); }
    void OnEnable() override { g_log.push_back(id + ".OnEnable"); }
    void Start() override { g_log.push_back(id + ".Start"); }
    void Update() override { g_log.push_back(id + ".Update"); }
    void LateUpdate() override { g_log.push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }
};

struct LifecycleTest : ::testing::Test {
    Engine engine;
    void SetUp() override { g_log.clear(); Debug::clear(); }
    std::vector<std::string> take() { return std::exchange(g_log, {}); }
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, SceneLoadCreatesInOrderAndStartsBeforeFirstUpdate) {
    engine.registerScene("A", [](Scene& s) {
        s.CreateGameObject("one").AddComponent<Probe>("a");
        auto& hidden = s.CreateGameObject("two");
        hidden.AddComponent<Probe>("b");
        hidden.SetActive(false);
        s.CreateGameObject("three").AddComponent<Probe>("c");
    });
    ASSERT_TRUE(engine.loadSceneNow("A"));
    // The inactive object is not created at load.
    EXPECT_EQ(take(), (V{"a.Awake", "a.OnEnable", "c.Awake", "c.OnEnable"}));
    engine.step(1.0 / 60);
    EXPECT_EQ(take(), (V{"a.Start", "c.Start", "a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}));

    GameObject::Find("one");  // active lookups do not see the inactive one
    EXPECT_EQ(GameObject::Find("two"), nullptr);
    // Found through its parent-independent path lookups only once active.
    for (auto& o : engine.activeScene().objects())
        if (o->name == "two") o->SetActive(true);
    EXPECT_EQ(take(), (V{"b.Awake", "b.OnEnable"}));
    engine.step(1.0 / 60);
    EXPECT_EQ(take(), (V{"b.Start", "a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate",
                         "c.LateUpdate"}));
}

// Switches an object on in its Update, once.
struct Switch : Component {
    GameObject* target = nullptr;
    void Update() override {
        if (target) target->SetActive(true);
        target = nullptr;
    }
};

// Components switched off leave the frame's passes; switched on again they take their place in creation
// order, and within the pass that switches them on they run exactly as if they had never left: one ahead
// of the pass in this pass, one behind it from the next.
TEST_F(LifecycleTest, ComponentsSwitchedBackOnKeepTheirPlaceInTheFrame) {
    engine.registerScene("A", [](Scene& s) {
        s.CreateGameObject("first").AddComponent<Switch>();
        s.CreateGameObject("one").AddComponent<Probe>("a");
        s.CreateGameObject("two").AddComponent<Probe>("b");
        s.CreateGameObject("last").AddComponent<Switch>();
    });
    ASSERT_TRUE(engine.loadSceneNow("A"));
    engine.step(1.0 / 60);
    GameObject* one = GameObject::Find("one");
    GameObject* two = GameObject::Find("two");
    one->SetActive(false);
    two->SetActive(false);
    engine.step(1.0 / 60);
    engine.step(1.0 / 60);
    take();

    GameObject::Find("first")->GetComponent<Switch>()->target = two;
    GameObject::Find("last")->GetComponent<Switch>()->target = one;
    engine.step(1.0 / 60);
    EXPECT_EQ(take(), (V{"b.OnEnable", "b.Update", "a.OnEnable", "a.LateUpdate", "b.LateUpdate"}));
    engine.step(1.0 / 60);
    EXPECT_EQ(take(), (V{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));

    // Off and on again between two frames: still once each, in order.
    one->SetActive(false);
    one->SetActive(true);
    two->SetActive(false);
    engine.step(1.0 / 60);
    two->SetActive(true);
    take();
    engine.step(1.0 / 60);
    EXPECT_EQ(take(), (V{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

// A component that only changes the scene's look keeps every step while anyone may watch; in a run nobody
// watches it is still created, switched and started, but gets no frame steps, not even once switched on again.
TEST_F(LifecycleTest, LookOnlyComponentsLoseTheirStepsOnlyWhereNobodyWatches) {
    for (bool unwatched : {false, true}) {
        Application::unwatched = unwatched;
        engine.registerScene("A", [](Scene& s) {
            s.CreateGameObject("look").AddComponent<Probe>("l").onlyLooks();
            s.CreateGameObject("game").AddComponent<Probe>("g");
        });
        ASSERT_TRUE(engine.loadSceneNow("A"));
        take();
        engine.step(1.0 / 60);
        GameObject* look = GameObject::Find("look");
        look->SetActive(false);
        look->SetActive(true);
        engine.step(1.0 / 60);
        Application::unwatched = false;
        if (unwatched)
            EXPECT_EQ(take(), (V{"l.Start", "g.Start", "g.Update", "g.LateUpdate", "l.OnDisable", "l.OnEnable",
                                 "g.Update", "g.LateUpdate"}));
        else
            EXPECT_EQ(take(), (V{"l.Start", "g.Start", "l.Update", "g.Update", "l.LateUpdate", "g.LateUpdate",
                                 "l.OnDisable", "l.OnEnable", "l.Update", "g.Update", "l.LateUpdate", "g.LateUpdate"}));
    }
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotStartedOrUpdated) {
    engine.registerScene("A", [](Scene& s) { s.CreateGameObject("o").AddComponent<Probe>("a").setEnabled(false); });
    engine.loadSceneNow("A");
    engine.step(1.0 / 60);
    EXPECT_EQ(take(), (V{"a.Awake"}));
    engine.activeScene().objects()[0]->GetComponent<Probe>()->setEnabled(true);
    engine.step(1.0 / 60);
    EXPECT_EQ(take(), (V{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

// Switched off after its OnEnable but before its first frame, a component waits unstarted however many
// frames pass, and starts exactly once, in its own first frame back on.
TEST_F(LifecycleTest, ComponentSwitchedOffBeforeItsStartStartsOnceWhenBackOn) {
    engine.registerScene("A", [](Scene& s) {
        s.CreateGameObject("one").AddComponent<Probe>("a");
        s.CreateGameObject("two").AddComponent<Probe>("b");
    });
    ASSERT_TRUE(engine.loadSceneNow("A"));
    GameObject* one = GameObject::Find("one");
    one->SetActive(false);
    take();
    for (int i = 0; i < 3; ++i) engine.step(1.0 / 60);
    EXPECT_EQ(take(), (V{"b.Start", "b.Update", "b.LateUpdate", "b.Update", "b.LateUpdate", "b.Update", "b.LateUpdate"}));
    one->SetActive(true);
    one->SetActive(false);
    engine.step(1.0 / 60);
    one->SetActive(true);
    engine.step(1.0 / 60);
    engine.step(1.0 / 60);
    EXPECT_EQ(take(), (V{"a.OnEnable", "a.OnDisable", "b.Update", "b.LateUpdate", "a.OnEnable", "a.Start", "a.Update",
                         "b.Update", "a.LateUpdate", "b.LateUpdate", "a.Update", "b.Update", "a.LateUpdate",
                         "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndHandleReadsEmpty) {
    engine.registerScene("A", [](Scene& s) {
        auto& parent = s.CreateGameObject("parent");
        parent.AddComponent<Probe>("p");
        s.CreateGameObject("child", &parent.transform()).AddComponent<Probe>("c");
    });
    engine.loadSceneNow("A");
    engine.step(1.0 / 60);
    take();
    GameObject* parent = GameObject::Find("parent");
    Handle<GameObject> hp(parent);
    Handle<Probe> hc(GameObject::Find("parent/child")->GetComponent<Probe>());
    Object::Destroy(parent);
    EXPECT_TRUE(hp);  // still answers in the same frame
    engine.step(1.0 / 60);
    EXPECT_EQ(take(), (V{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnDisable", "p.OnDestroy",
                         "c.OnDisable", "c.OnDestroy"}));
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
}

// A lookup that found nothing may be skipped while the stamp stands, so it must move on every add and
// every removal (also one that leaves the list as long as before) and never match another object's.
TEST_F(LifecycleTest, ComponentsStampMovesWithEveryAddAndRemoval) {
    engine.registerScene("A", [](Scene& s) {
        s.CreateGameObject("o").AddComponent<Probe>("a");
        s.CreateGameObject("other");
    });
    engine.loadSceneNow("A");
    GameObject* o = GameObject::Find("o");
    GameObject* other = GameObject::Find("other");
    EXPECT_NE(o->componentsStamp(), other->componentsStamp());

    std::uint64_t before = o->componentsStamp();
    engine.step(1.0 / 60);
    EXPECT_EQ(o->componentsStamp(), before);  // frames alone change nothing

    Probe* b = &o->AddComponent<Probe>("b");
    EXPECT_NE(o->componentsStamp(), before);
    before = o->componentsStamp();
    Object::Destroy(b);
    engine.step(1.0 / 60);
    EXPECT_NE(o->componentsStamp(), before);

    // Removed and added back to the same length and order of types: still a new stamp.
    before = o->componentsStamp();
    Object::Destroy(o->GetComponent<Probe>());
    engine.step(1.0 / 60);
    o->AddComponent<Probe>("c");
    EXPECT_NE(o->componentsStamp(), before);
    EXPECT_NE(o->componentsStamp(), other->componentsStamp());
}

TEST_F(LifecycleTest, DestroyWithDelayHappensAtTheRightFrame) {
    engine.registerScene("A", [](Scene& s) { s.CreateGameObject("o"); });
    engine.loadSceneNow("A");
    Handle<GameObject> h(GameObject::Find("o"));
    Object::Destroy(h.get(), 0.5f);
    int frames = 0;
    while (h && frames < 100) {
        engine.step(0.1);
        ++frames;
    }
    EXPECT_EQ(frames, 5);
}

}  // namespace
