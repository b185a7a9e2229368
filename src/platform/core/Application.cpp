#include "platform/core/Application.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <thread>

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"

extern char** environ;

namespace eng {

bool Application::headless = true;
bool Application::unwatched = false;
std::string Application::platform = "Desktop";
std::string Application::browserOpener = "xdg-open";
std::string Application::version = MUDSNOW_VERSION;
int Application::targetFrameRate = 60;

namespace {
std::vector<std::string>& opened() {
    static std::vector<std::string> v;
    return v;
}
std::vector<std::function<void()>>& startHooks() {
    static std::vector<std::function<void()>> v;
    return v;
}
std::vector<std::function<void()>>& quitHooks() {
    static std::vector<std::function<void()>> v;
    return v;
}

bool acceptable(std::string_view url) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    std::string l = lower(url.substr(0, 8));
    bool scheme = l.starts_with("https://") || l.starts_with("http://");
    if (!scheme || url.size() > 2048) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;  // no spaces or control bytes
    return true;
}
}  // namespace

bool Application::OpenURL(std::string_view url) {
    if (!acceptable(url)) {
        Debug::LogError("OpenURL refused (only http and https addresses open): " + std::string(url.substr(0, 200)));
        return false;
    }
    opened().emplace_back(url);
    if (headless) {
        Debug::Log("OpenURL: " + std::string(url));
        return true;
    }
    // The browser opener gets the address as one argument; no shell ever sees it.
    std::string arg(url);
    std::string opener = browserOpener;
    char* argv[] = {opener.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Debug::LogError("OpenURL: no browser opener (" + opener + ") found for " + arg);
        return false;
    }
    // The opener may take its time (some wait for the browser); a thread of its own waits for it, so it
    // never lingers as a zombie and the game never blocks on it.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

const std::vector<std::string>& Application::openedUrls() { return opened(); }

void Application::Quit() { Engine::current().quit(); }

void Application::addStartHook(std::function<void()> hook) { startHooks().push_back(std::move(hook)); }

void Application::runStartHooks() {
    for (auto& h : startHooks()) h();
}

void Application::addQuitHook(std::function<void()> hook) { quitHooks().push_back(std::move(hook)); }

void Application::runQuitHooks() {
    // Index loop: a hook may register another one.
    for (std::size_t i = 0; i < quitHooks().size(); ++i) {
        // Copied out because a hook that registers another may make the vector reallocate, which
        // would destroy the stored function while it runs.
        auto hook = quitHooks()[i];
        hook();
    }
}

}  // namespace eng
