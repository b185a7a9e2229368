/*
 * Checks process-wide behaviour of Application: which addresses OpenURL accepts, how often a quit
 * reaches components, and whether started opener processes are reaped. The list of opened
 * addresses and the opener settings are static and outlive a single test, so a test measures
 * growth from a starting count or sets the values again when done.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/Application.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"

using namespace eng;

namespace {

// The counter is shared by all instances, so it gives one total and has to be zeroed before a quit
// is measured.
struct QuitWatcher : Component {
    static inline int notices = 0;
    void OnApplicationQuit() override { ++notices; }
};

TEST(ApplicationTest, OpensOnlyWebAddresses) {
    Debug::clear();
    std::size_t before = Application::openedUrls().size();
    EXPECT_TRUE(Application::OpenURL("https://store.example.com/apps/details?id=x"));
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
    // The kept object must get the notice as well: one notice for each of the two watchers makes
    // 2, and the second Quit adds none.
    Object::DontDestroyOnLoad(keeper);
    Application::Quit();
    Application::Quit();
    EXPECT_TRUE(engine.quitting());
    EXPECT_EQ(QuitWatcher::notices, 2);
}

}  // namespace

namespace {

// Children of this process that have ended and were never waited for.
int zombieChildren() {
    int zombies = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string line;
        // Skips entries without a readable stat line, such as a process that ended after it was
        // listed.
        if (!std::getline(in, line)) continue;
        // pid (comm) state ppid ...: the name may hold spaces, so read after the last ')'.
        auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        int ppid = 0;
        rest >> state >> ppid;
        if (ppid == getpid() && state == 'Z') ++zombies;
    }
    return zombies;
}

TEST(ApplicationTest, EveryBrowserOpenerIsWaitedFor) {
    const bool headless = Application::headless;
    // Headless mode only logs the address, so it is switched off to start real child processes.
    Application::headless = false;
    Application::browserOpener = "true";  // an opener that ends at once
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Application::OpenURL("https://example.com/" + std::to_string(i)));
    Application::headless = headless;
    Application::browserOpener = "xdg-open";
    // Starts at 1 so the loop polls at least once; it allows about 5 s (500 waits of 10 ms) for
    // the children to be reaped.
    int zombies = 1;
    for (int tries = 0; tries < 500 && zombies > 0; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        zombies = zombieChildren();
    }
    EXPECT_EQ(zombies, 0);
}

}  // namespace
