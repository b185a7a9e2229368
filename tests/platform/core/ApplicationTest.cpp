/*
 * Checks which addresses OpenURL accepts and that quitting notifies each component once. Both
 * tests read state that outlives a single test, so they clear it or compare with an earlier value.
 */
#include <gtest/gtest.h>

#include "platform/core/Application.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"

using namespace eng;

namespace {

// One counter for all instances, so a test must reset it first.
struct QuitWatcher : Component {
    static inline int notices = 0;
    void OnApplicationQuit() override { ++notices; }
};

TEST(ApplicationTest, OpensOnlyWebAddresses) {
    Debug::clear();
    std::size_t before = Application::openedUrls().size();
    EXPECT_TRUE(Application::OpenURL("https://store.example.com/apps/details?id=x"));
    // The scheme is matched without regard to case.
    EXPECT_TRUE(Application::OpenURL("HTTP://example.com/"));
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://a.com/ ; rm -rf ~", "ftp://x",
                            "", "https://a.com/\nsecond"})
        EXPECT_FALSE(Application::OpenURL(bad)) << bad;
    EXPECT_EQ(Application::openedUrls().size(), before + 2);
    EXPECT_TRUE(Debug::contains("OpenURL: https://store.example.com"));  // headless runs log it
}

TEST(ApplicationTest, QuitSendsTheNoticeOnceToEveryComponent) {
    Engine engine;
    QuitWatcher::notices = 0;
    Scene& s = engine.activeScene();
    s.CreateGameObject("a").AddComponent<QuitWatcher>();
    GameObject& keeper = s.CreateGameObject("keeper");
    keeper.AddComponent<QuitWatcher>();
    Object::DontDestroyOnLoad(keeper);
    Application::Quit();
    // The second call must add nothing: two watchers give 2 notices, not 4. The object kept across
    // scene loads is counted once as well.
    Application::Quit();
    EXPECT_TRUE(engine.quitting());
    EXPECT_EQ(QuitWatcher::notices, 2);
}

}  // namespace
