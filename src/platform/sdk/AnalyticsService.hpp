#pragma once
/// The simulated analytics service as the game calls it: start it, send design events by id,
/// progression events, ad events, end the session. Each event becomes one JSON line (time, kind, fields)
/// appended to analytics.ndjson in the player's data folder, in the file when the call returns. A file
/// that can't be written is reported once and the game plays on.
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { RewardReceived, FailedShow, Clicked, Show, Request, Loaded };
enum class AdType { RewardedVideo, Interstitial, Banner, Video, OfferWall };

class AnalyticsService {
public:
    /// The service's settings object: the game's key and build, written into the session's first line.
    static void Configure(std::string gameKey, std::string build);
    /// Starts the service and opens its file; a second call does nothing. Events sent before are dropped.
    static void Initialize();
    static bool isInitialized();
    static void NewDesignEvent(std::string_view eventId);
    static void NewProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                    std::string_view progression02, int score);
    static void NewAdEvent(AdAction action, AdType type, std::string_view adSdkName, std::string_view adPlacement);
    static void EndSession();

    /// Where events go: Paths::dataDir()/analytics.ndjson.
    static std::filesystem::path file();
    /// Closes the file and forgets the start-up (tests: each starts from a fresh service).
    static void reset();
};

}  // namespace eng
