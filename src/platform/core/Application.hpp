#pragma once
/// The app as a whole: opening web addresses, quitting, the start-up hooks, screen settings.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Application {
public:
    /// Hands an http or https address to the system browser (never through a shell). Headless runs only
    /// log it. Any other address is refused with an error line. Returns whether it was accepted.
    static bool OpenURL(std::string_view url);
    /// Addresses accepted so far in this process (tests read them).
    static const std::vector<std::string>& openedUrls();
    /// Ends the app after this frame; components get their quitting notice first.
    static void Quit();
    /// The program that hands an address to the browser (looked up on PATH).
    static std::string browserOpener;
    /// True in runs without a window: nothing is drawn and no browser is started.
    static bool headless;
    /// True in command-line runs that nobody watches (headless races, scripts and replays that dump no UI):
    /// nothing of the scene's look is ever drawn, dumped or inspected, so work that only changes how the
    /// scene looks may be left out (see Component::onlyLooks). Tests leave it off: they look at everything.
    static bool unwatched;
    static std::string platform;
    static std::string version;
    static int targetFrameRate;
    /// Functions run once when the app starts, before the first scene loads.
    static void addStartHook(std::function<void()> hook);
    static void runStartHooks();
    /// Functions run when the app quits, after every component has had its quitting notice.
    static void addQuitHook(std::function<void()> hook);
    static void runQuitHooks();
};

/// Screen settings the menus set (kept as state; the desktop window reads them).
struct Screen {
    enum class Orientation { Portrait, LandscapeLeft, LandscapeRight, AutoRotation };
    static inline Orientation orientation = Orientation::LandscapeLeft;
    static constexpr int NeverSleep = -1;
    static inline int sleepTimeout = 0;
    static inline int width = 1280;
    static inline int height = 720;
};

}  // namespace eng
