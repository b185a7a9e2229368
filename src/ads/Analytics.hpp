#pragma once
/// The game's reportable moments as analytics events: level start, completion and failure, the outcome
/// of rewarded videos, and design events whose id is "category:name:value". Holds no state.
#include <string>
#include <string_view>

#include "platform/sdk/AnalyticsService.hpp"

class Analytics {
public:
    /// Starts the analytics service (`val` is not used).
    static void initialize(bool val);
    /// The design event "eventCategory:eventName:value", the value written as its shortest number text ("1", "12").
    static void LogEvent(std::string_view eventCategory, std::string_view eventName, float value);
    static void LogLevelStart(int levelNo);
    static void LogLevelComplete(int levelNo);
    static void LogLevelFail(int levelNo);
    /// Ad event: reward received for a rewarded video; `scene` goes in the network field, `value` is the placement.
    static void rewardGivenToUser(std::string_view scene, int value);
    /// Ad event: a rewarded video could not be shown.
    static void rewardedVideoFailed(std::string_view scene, int value);
    /// The design event "screenName:" + `screenName`.
    static void LogScreen(std::string_view screenName);
    /// Ends the analytics session.
    static void GameOver();
    /// The play-time event name for `minutes` of running game time ("MinutesPlayed:GreaterThanTwo"), or ""
    /// for none (0 minutes).
    static std::string minutesPlayedEvent(float minutes);

private:
    static void logLevel(eng::ProgressionStatus status, std::string_view firstName, int levelNo);
};
