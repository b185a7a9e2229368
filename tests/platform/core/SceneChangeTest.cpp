/*
 * Tests what becomes of objects when one scene replaces another, and how they are found
 * afterwards. Tests load a first scene at once with loadSceneNow, then ask for changes through
 * SceneManager; these take effect as a frame ends, so an engine.step stands between a request and
 * its checks. The keepers hold themselves in static handles that outlive an engine, so these are
 * reset before use. The last test builds its own engine to check queries by type.
 */
#include <gtest/gtest.h>

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"

using namespace eng;

namespace {

// The single-instance keeper pattern: the first copy survives scene loads, later copies remove themselves.
struct Keeper : Component {
    // A Handle rather than a plain pointer: it reads empty once its object is destroyed, so a dead
    // keeper does not block the next copy.
    static inline Handle<Keeper> instance;
    static inline int awakes = 0;
    void Awake() override {
        ++awakes;
        if (instance) {
            // Destroys the whole object, not just this component, and returns before the copy can
            // take over the handle or be marked to survive.
            Object::Destroy(&gameObject());
            return;
        }
        instance = this;
        Object::DontDestroyOnLoad(gameObject());
    }
};

// A keeper written the other way round: a later copy destroys itself and is then marked to survive all
// the same (the download manager does this).
struct MarkingKeeper : Component {
    static inline Handle<MarkingKeeper> instance;
    void Awake() override {
        if (!instance) instance = this;
        else Object::Destroy(&gameObject());
        // Runs for the late copy too: Destroy waits for the end of the frame, so the object is
        // still there to be marked, and the mark must not cancel the pending removal.
        Object::DontDestroyOnLoad(gameObject());
    }
};

struct Counter : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

struct SceneChangeTest : ::testing::Test {
    Engine engine;
    void SetUp() override {
        Keeper::instance.reset();
        Keeper::awakes = 0;
        Debug::clear();
        // Registration order gives the build index: Menu is 0 and Race is 1.
        engine.registerScene("Menu", [](Scene& s) {
            s.CreateGameObject("keeper").AddComponent<Keeper>();
            s.CreateGameObject("menu").AddComponent<Counter>();
        });
        engine.registerScene("Race", [](Scene& s) { s.CreateGameObject("race"); });
    }
};

TEST_F(SceneChangeTest, KeeperSurvivesAndLaterCopiesDestroyThemselves) {
    engine.loadSceneNow("Menu");
    Keeper* first = Keeper::instance.get();
    ASSERT_NE(first, nullptr);
    for (const char* next : {"Race", "Menu", "Menu", "Race", "Menu"}) {
        SceneManager::LoadScene(next);
        // The first step ends with the scene change, in which a late copy wakes and asks to be
        // destroyed; the second gives that removal a frame end to happen in.
        engine.step(1.0 / 60);
        engine.step(1.0 / 60);
        EXPECT_EQ(Keeper::instance.get(), first);
        EXPECT_EQ(Object::FindObjectsOfType<Keeper>().size(), 1u) << next;
    }
    EXPECT_EQ(Keeper::awakes, 4);  // the first and three copies that removed themselves
}

TEST_F(SceneChangeTest, ACopyMarkedToSurviveAfterItsDestroyIsStillDestroyed) {
    // SetUp resets only Keeper's handle, so this one is cleared here.
    MarkingKeeper::instance.reset();
    // One builder under two names, so each change brings in a fresh copy and three new counters. A
    // total of 3 then shows that the old three went and that none of the new ones were lost with
    // the copy.
    auto build = [](Scene& s) {
        s.CreateGameObject("marking keeper").AddComponent<MarkingKeeper>();
        for (int i = 0; i < 3; ++i) s.CreateGameObject("menu " + std::to_string(i)).AddComponent<Counter>();
    };
    engine.registerScene("Shop", build);
    engine.registerScene("Garage", build);
    engine.loadSceneNow("Shop");
    MarkingKeeper* first = MarkingKeeper::instance.get();
    for (const char* next : {"Garage", "Shop", "Garage"}) {
        SceneManager::LoadScene(next);
        engine.step(1.0 / 60);
        engine.step(1.0 / 60);
        EXPECT_EQ(MarkingKeeper::instance.get(), first);
        EXPECT_EQ(Object::FindObjectsOfType<MarkingKeeper>().size(), 1u) << next;
        // The scene the copy came in keeps all its own objects.
        EXPECT_EQ(Object::FindObjectsOfType<Counter>().size(), 3u) << next;
    }
}

TEST_F(SceneChangeTest, ChangeTakesEffectAtEndOfFrame) {
    engine.loadSceneNow("Menu");
    engine.step(1.0 / 60);
    SceneManager::LoadScene("Race");
    EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
    EXPECT_NE(GameObject::Find("menu"), nullptr);
    engine.step(1.0 / 60);
    EXPECT_EQ(SceneManager::activeSceneName(), "Race");
    EXPECT_EQ(GameObject::Find("menu"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
}

TEST_F(SceneChangeTest, UnknownSceneNameIsNamedAndNothingChanges) {
    engine.loadSceneNow("Menu");
    SceneManager::LoadScene("Nowhere");
    engine.step(1.0 / 60);
    EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
    EXPECT_TRUE(Debug::contains("'Nowhere'"));
    // The same by index: two scenes are registered, so 7 is out of range.
    SceneManager::LoadScene(7);
    engine.step(1.0 / 60);
    EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
}

TEST_F(SceneChangeTest, BackgroundLoadReportsDone) {
    engine.loadSceneNow("Menu");
    auto op = SceneManager::LoadSceneAsync("Race");
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->isDone);
    engine.step(1.0 / 60);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneManager::activeSceneName(), "Race");
}

TEST_F(SceneChangeTest, TemplateCopyIsCreatedInsideTheCallAndStartsBeforeItsFirstUpdate) {
    engine.loadSceneNow("Race");
    // The function builds the copy's root inside Instantiate, which is why the component and the
    // tag can be checked before a frame has run.
    Prefab p{"dust", [](GameObject& root) {
                 root.AddComponent<Counter>();
                 root.tag = "box";
             }};
    GameObject& copy = Object::Instantiate(p, {1, 2, 3});
    auto* counter = copy.GetComponent<Counter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->isActiveAndEnabled());
    EXPECT_EQ(copy.transform().position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(GameObject::FindWithTag("box"), &copy);
    engine.step(1.0 / 60);
    EXPECT_EQ(counter->updates, 1);
}

}  // namespace

namespace {

// A family of component types for type queries: a query for the base finds the derived kinds too, and what
// one query learnt of a type never answers another.
struct Vehicle : Component {};
struct Car : Vehicle {};
struct Tram : Vehicle {};
struct Sign : Component {};

TEST(FindObjectsOfType, FindsEachTypeAndItsDerivedKindsWhateverWasAskedBefore) {
    Engine engine;
    engine.registerScene("Street", [](Scene& s) {
        for (int i = 0; i < 3; ++i) {
            auto& o = s.CreateGameObject("lot " + std::to_string(i));
            o.AddComponent<Car>();
            o.AddComponent<Sign>();
        }
        s.CreateGameObject("depot").AddComponent<Tram>();
        s.CreateGameObject("bare").AddComponent<Vehicle>();
    });
    ASSERT_TRUE(engine.loadSceneNow("Street"));
    // Twice over, in an order that asks of every type after another query has seen it.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Object::FindObjectsOfType<Car>().size(), 3u) << round;
        // A base query adds up the family: 3 Car, 1 Tram and 1 plain Vehicle.
        EXPECT_EQ(Object::FindObjectsOfType<Vehicle>().size(), 5u) << round;
        EXPECT_EQ(Object::FindObjectsOfType<Tram>().size(), 1u) << round;
        EXPECT_EQ(Object::FindObjectsOfType<Sign>().size(), 3u) << round;
        // These 5 vehicles, 3 Sign and 5 transforms make 13.
        EXPECT_EQ(Object::FindObjectsOfType<Component>().size(), 13u) << round;  // with the 5 transforms
    }
}

}  // namespace
