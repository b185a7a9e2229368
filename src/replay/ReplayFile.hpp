#pragma once
/// A recorded race as it is kept on disk: who raced what (mode, level, bike, rider, seed, the game's version
/// and a fingerprint of its data), the frames the race was stepped with, the player's inputs per physics
/// step, and what came of it (standings, checkpoint times, the player's path for a ghost).
///
/// Files are read as untrusted bytes: `decode` checks every length, count and value against the rest of the
/// file and gives a reason instead of a replay when anything is off. It never throws and never reads past
/// the bytes it was given, so it can be fed anything.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "bike/BikeInputs.hpp"

struct ReplayStanding {
    std::string name;
    std::string time;  ///< "m:ss" as the racer's clock showed it
    float seconds = 0; ///< the racer's clock exactly
    bool player = false;
    bool operator==(const ReplayStanding&) const = default;
};

/// The player's place five times a second: what a ghost rides.
struct GhostSample {
    float x = 0, y = 0, z = 0;
    float heading = 0;  ///< degrees about Y
};

struct ReplayFile {
    static constexpr std::uint16_t kFormat = 2;  ///< 2 added the clock's start; 1 is read as starting at 0
    static constexpr double kGhostRate = 5;  ///< path samples per second of race
    /// The window's frame times are whole multiples of this (1/65536 s), so a race ridden at the real frame
    /// time records in a byte or two a frame (and game time sums exactly).
    static constexpr double kFrameGrain = 1.0 / 65536;

    // Who raced what.
    std::string gameVersion;
    std::uint64_t dataFingerprint = 0;  ///< of the game's data files: a retuned game plays a race differently
    std::uint64_t seed = 1;
    int mode = 1, level = 1, bike = 1, rider = 1;
    bool autopilot = false;  ///< who rode (the inputs are played back either way)
    std::string playerName;
    /// Game time when the race's scene was loaded. Physics steps fall on whole multiples of the fixed step
    /// from the app's start, so a race entered from the menus at any moment replays only from that moment.
    double clockStart = 0;

    // How it was stepped.
    std::vector<double> frames;       ///< each frame's game-time step, s
    std::vector<BikeInputs> inputs;   ///< the player's bike, one per physics step

    // What came of it.
    enum class Outcome : std::uint8_t { None = 0, Won = 1, Lost = 2 };
    Outcome outcome = Outcome::None;
    int place = 0;            ///< the player's, 0 when not home
    double raceSeconds = 0;   ///< race time at which the result was shown (or the run ended)
    std::vector<ReplayStanding> standings;
    std::vector<double> checkpointTimes;  ///< race time at each checkpoint the player passed, in order
    std::vector<GhostSample> ghost;

    /// The file's bytes.
    std::vector<std::uint8_t> encode() const;

    struct Error {
        std::string reason;
    };
    using Decoded = std::variant<ReplayFile, Error>;
    /// The replay in `bytes`, or why they are not one.
    static Decoded decode(std::span<const std::uint8_t> bytes);

    /// Reads and decodes a file; a file that cannot be read is an error like any other.
    static Decoded load(const std::filesystem::path& file);
    /// Writes the file whole (to a temporary name, then renamed); the reason when it could not.
    std::optional<std::string> save(const std::filesystem::path& file) const;

    /// A fingerprint of the game's data files (every .json below `contentDir`, by path and contents).
    static std::uint64_t fingerprintOf(const std::filesystem::path& contentDir);

    /// Why this replay cannot be played by this build with these data, if it cannot.
    std::optional<std::string> incompatibility(const std::string& version, std::uint64_t fingerprint) const;
};
