/*
 * Turns the game's calls into JSON lines in one log file. Each event method builds a stamped line,
 * adds its fields and hands it to send(), which checks that the service has started and writes
 * under the lock. Settings, start-up flag, path and log sit in one process-wide State guarded by
 * its mutex. Configure() must come before Initialize() for its values to count, because they are
 * written only into the session_start line.
 */
#include "platform/sdk/AnalyticsService.hpp"

#include <chrono>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Paths.hpp"
#include "platform/sdk/AnalyticsLog.hpp"

namespace eng {

using Line = nlohmann::ordered_json;

namespace {

// initialized may be true while the log is closed: after a failed open the service counts as
// started and events are dropped without further messages. errorReported limits failures to one
// message until reset().
struct State {
    std::mutex mutex;
    AnalyticsLog log;
    bool initialized = false;
    bool errorReported = false;
    std::string gameKey, build;
    std::filesystem::path path;
};

State& state() {
    // A function-local static is built on the first call, and C++ makes that safe when several
    // threads arrive together.
    static State s;
    return s;
}

// The text goes into the log as it stands, so renaming a value here changes what readers of the
// file see. A value outside the enum gives an empty string.
const char* statusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    return "";
}

const char* actionName(AdAction a) {
    switch (a) {
        case AdAction::RewardReceived: return "RewardReceived";
        case AdAction::FailedShow: return "FailedShow";
        case AdAction::Clicked: return "Clicked";
        case AdAction::Show: return "Show";
        case AdAction::Request: return "Request";
        case AdAction::Loaded: return "Loaded";
    }
    return "";
}

const char* typeName(AdType t) {
    switch (t) {
        case AdType::RewardedVideo: return "RewardedVideo";
        case AdType::Interstitial: return "Interstitial";
        case AdType::Banner: return "Banner";
        case AdType::Video: return "Video";
        case AdType::OfferWall: return "OfferWall";
    }
    return "";
}

// Every line starts with the game's running time (unscaled seconds since start) and the wall clock.
Line stamped(const char* kind) {
    Engine* engine = Engine::currentOrNull();
    auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // ordered_json keeps insertion order, so t, wall and kind lead the line and the caller's
    // fields follow.
    Line j;
    // Without a running engine there is no game clock, and the time is written as 0.
    j["t"] = engine ? engine->clock().unscaledTime : 0.0;
    j["wall"] = wall.count();
    j["kind"] = kind;
    return j;
}

// Caller holds the lock. Names come from game data and scenes, so bad UTF-8 is replaced, never thrown.
void writeLine(State& s, const Line& j) {
    std::string error;
    // An indent of -1 puts the whole object on one line, and JSON escapes line breaks inside
    // strings, so an event cannot spread over two lines.
    if (s.log.append(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), error)) return;
    if (!s.errorReported) {
        s.errorReported = true;
        Debug::LogError("analytics: can't write " + s.path.string() + " (" + error +
                        "); events of this run are not recorded");
    }
}

// Takes the lock itself, so it must not be called by code that already holds it: std::mutex is not
// recursive.
void send(const Line& j) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.initialized) {
        Debug::LogWarning("analytics: event before the service started, dropped: " + j.dump());
        return;
    }
    if (s.log.isOpen()) writeLine(s, j);
}

}  // namespace

void AnalyticsService::Configure(std::string gameKey, std::string build) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.gameKey = std::move(gameKey);
    s.build = std::move(build);
}

std::filesystem::path AnalyticsService::file() { return Paths::dataDir() / "analytics.ndjson"; }

void AnalyticsService::Initialize() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.initialized) return;
    // Set before the file is opened, so a failed open is not tried again by a later call; reset()
    // has to come first.
    s.initialized = true;
    s.path = file();
    std::string error;
    if (!s.log.open(s.path, error)) {
        s.errorReported = true;
        Debug::LogError("analytics: can't open " + s.path.string() + " (" + error +
                        "); events of this run are not recorded");
        return;
    }
    Line j = stamped("session_start");
    j["gameKey"] = s.gameKey;
    j["build"] = s.build;
    // Written directly, not through send(), which would lock the mutex this method already holds.
    writeLine(s, j);
}

bool AnalyticsService::isInitialized() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.initialized;
}

void AnalyticsService::NewDesignEvent(std::string_view eventId) {
    Line j = stamped("design");
    j["id"] = eventId;
    send(j);
}

void AnalyticsService::NewProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                           std::string_view progression02, int score) {
    Line j = stamped("progression");
    j["status"] = statusName(status);
    j["progression01"] = progression01;
    j["progression02"] = progression02;
    j["score"] = score;
    send(j);
}

void AnalyticsService::NewAdEvent(AdAction action, AdType type, std::string_view adSdkName,
                                  std::string_view adPlacement) {
    Line j = stamped("ad");
    j["action"] = actionName(action);
    j["adType"] = typeName(type);
    j["adSdkName"] = adSdkName;
    j["adPlacement"] = adPlacement;
    send(j);
}

// Only adds a line: the file stays open and later events are still recorded.
void AnalyticsService::EndSession() { send(stamped("session_end")); }

// The game key and build are kept, so the next Initialize() writes the same ones unless
// Configure() replaces them.
void AnalyticsService::reset() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.log.close();
    s.initialized = false;
    s.errorReported = false;
}

}  // namespace eng
