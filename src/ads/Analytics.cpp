/*
 * Forwards game moments to the analytics service as design, progression and ad events. The level
 * reports share one path, logLevel, which sends a progression event and then a design event
 * through LogEvent, where the colon-separated id is put together. The mode that names the track in
 * that second event is read from GameConstants at the moment of the report, so it has to be set by
 * then.
 */
#include "ads/Analytics.hpp"

#include "ads/AdSettings.hpp"
#include "platform/core/DataFile.hpp"
#include "platform/core/Debug.hpp"

#include "platform/math/Format.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "state/GameConstants.hpp"

void Analytics::initialize(bool) {
    // A repeated call ends here, before the settings file is read again.
    if (eng::AnalyticsService::isInitialized()) return;
    // The session's first line names the game and its build from the settings; a damaged settings file
    // still lets the service start, only without them.
    try {
        AdSettings::load().applyAnalytics();
    } catch (const eng::DataError& e) {
        eng::Debug::LogWarning(std::string("analytics: no game key or build: ") + e.what());
    }
    eng::AnalyticsService::Initialize();
}

void Analytics::LogEvent(std::string_view eventCategory, std::string_view eventName, float value) {
    std::string id;
    id.append(eventCategory).append(":").append(eventName).append(":").append(eng::Format::shortest(value));
    eng::AnalyticsService::NewDesignEvent(id);
}

// Sends each level moment twice: starting level 3 in mode 1 gives the progression event LevelStart
// / LevelNO / 3 and the design event "LevelStart:MuddyTrack:LevelNO:3".
void Analytics::logLevel(eng::ProgressionStatus status, std::string_view firstName, int levelNo) {
    eng::AnalyticsService::NewProgressionEvent(status, firstName, "LevelNO", levelNo);
    // A mode other than 1 or 2 is still reported, under "DefaultError", so the event is not lost.
    const char* track = GameConstants::activeMode == 1   ? "MuddyTrack:LevelNO"
                        : GameConstants::activeMode == 2 ? "SnowTrack:LevelNO"
                                                         : "DefaultError";
    LogEvent(firstName, track, static_cast<float>(levelNo));
}

void Analytics::LogLevelStart(int levelNo) { logLevel(eng::ProgressionStatus::Start, "LevelStart", levelNo); }
void Analytics::LogLevelComplete(int levelNo) { logLevel(eng::ProgressionStatus::Complete, "LevelComplete", levelNo); }
void Analytics::LogLevelFail(int levelNo) { logLevel(eng::ProgressionStatus::Fail, "LevelFail", levelNo); }

// The game puts a reward label in the network field, not a network's name.
void Analytics::rewardGivenToUser(std::string_view scene, int value) {
    eng::AnalyticsService::NewAdEvent(eng::AdAction::RewardReceived, eng::AdType::RewardedVideo, scene,
                                      std::to_string(value));
}

void Analytics::rewardedVideoFailed(std::string_view scene, int value) {
    eng::AnalyticsService::NewAdEvent(eng::AdAction::FailedShow, eng::AdType::RewardedVideo, scene,
                                      std::to_string(value));
}

void Analytics::LogScreen(std::string_view screenName) {
    eng::AnalyticsService::NewDesignEvent("screenName:" + std::string(screenName));
}

void Analytics::GameOver() { eng::AnalyticsService::EndSession(); }

std::string Analytics::minutesPlayedEvent(float minutes) {
    // First strict test that holds: exactly 5.0 minutes is "greater than four".
    if (minutes > 5) return "MinutesPlayed:GreaterThanFive";
    // The tests must run from the highest bound down: 3.5 minutes fails this one and stops at
    // "greater than three", while testing > 0 first would catch every positive time.
    if (minutes > 4) return "MinutesPlayed:GreaterThanFour";
    if (minutes > 3) return "MinutesPlayed:GreaterThanThree";
    if (minutes > 2) return "MinutesPlayed:GreaterThanTwo";
    if (minutes > 1) return "MinutesPlayed:GreaterThanOne";
    if (minutes > 0) return "MinutesPlayed:GreaterThanZero";
    return "";
}
