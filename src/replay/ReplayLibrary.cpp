/*
 * Keeps finished races as replay files in two subfolders of the data folder, one for recent races
 * and one for the best run of each mode and level. keepRecent numbers a race, saves it and prunes
 * the oldest files; offerBest replaces a level's best run when the player's time beats the stored
 * one. best loads that run and hands it out only when it fits the level and this build. The
 * running number and the best times live in PlayerPrefs, and both are written only after the file
 * they belong to has been saved.
 */
#include "replay/ReplayLibrary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Debug.hpp"
#include "platform/core/Paths.hpp"
#include "platform/prefs/PlayerPrefs.hpp"

namespace fs = std::filesystem;

namespace {
constexpr const char* kRecent = "replays";
constexpr const char* kBest = "ghosts";
constexpr const char* kSequenceKey = "ReplaySequence";
}  // namespace

ReplayLibrary::ReplayLibrary(fs::path folder) : folder_(std::move(folder)) {}

std::string ReplayLibrary::bestKey(int mode, int level) {
    return "GhostBest_" + std::to_string(mode) + "_" + std::to_string(level);
}

fs::path ReplayLibrary::bestFile(int mode, int level) const {
    return folder_ / kBest / ("mode" + std::to_string(mode) + "-level" + std::to_string(level) + ".replay");
}

std::vector<fs::path> ReplayLibrary::recent() const {
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives an empty list instead of an exception.
    for (auto it = fs::directory_iterator(folder_ / kRecent, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".replay" && it->path().filename().string().starts_with("race-"))
            files.push_back(it->path());
    // Names carry a zero-padded sequence number, so their order is the order they were kept in.
    std::sort(files.begin(), files.end());
    return files;
}

std::variant<fs::path, std::string> ReplayLibrary::keepRecent(const ReplayFile& race) const {
    std::error_code ec;
    fs::create_directories(folder_ / kRecent, ec);
    if (ec) return "cannot make " + (folder_ / kRecent).string() + ": " + ec.message();
    int seq = eng::PlayerPrefs::GetInt(kSequenceKey, 0) + 1;
    char name[80];
    std::snprintf(name, sizeof name, "race-%08d-mode%d-level%d.replay", seq, race.mode, race.level);
    fs::path file = folder_ / kRecent / name;
    if (auto why = race.save(file)) return *why;
    // Stored only once the file is written, so a failed save leaves the same number for the next
    // race.
    eng::PlayerPrefs::SetInt(kSequenceKey, seq);
    eng::PlayerPrefs::Save();
    std::vector<fs::path> kept = recent();
    // With 23 files and kKeep at 20, i runs from 0 to 2 and the three oldest go. Adding to i
    // instead of subtracting from the unsigned size avoids wrapping when fewer files exist.
    for (std::size_t i = 0; i + kKeep < kept.size(); ++i) fs::remove(kept[i], ec);
    return file;
}

std::optional<float> ReplayLibrary::playerTime(const ReplayFile& race) {
    // Places count from 1 and 0 means not home, so both ends are checked before place - 1 is used
    // as an index.
    if (race.place <= 0 || race.place > static_cast<int>(race.standings.size())) return std::nullopt;
    float t = race.standings[race.place - 1].seconds;
    return std::isfinite(t) && t > 0 ? std::optional<float>(t) : std::nullopt;
}

std::optional<float> ReplayLibrary::bestTime(int mode, int level) const {
    int ms = eng::PlayerPrefs::GetInt(bestKey(mode, level), 0);
    // An unset key reads as 0, which therefore means no best yet.
    if (ms <= 0) return std::nullopt;
    return static_cast<float>(ms) / 1000.0f;
}

bool ReplayLibrary::offerBest(const ReplayFile& race) const {
    std::optional<float> t = playerTime(race);
    if (!t || race.ghost.empty()) return false;
    std::optional<float> old = bestTime(race.mode, race.level);
    // Compared in whole milliseconds, as stored: 83.4567 s becomes 83457, and an equal result does
    // not replace the old best.
    const int ms = static_cast<int>(std::lround(*t * 1000.0f));
    // A slower run is still taken when the best file is gone, so the level gets a ghost again.
    if (old && ms >= static_cast<int>(std::lround(*old * 1000.0f)) && fs::exists(bestFile(race.mode, race.level)))
        return false;
    std::error_code ec;
    fs::create_directories(folder_ / kBest, ec);
    if (auto why = race.save(bestFile(race.mode, race.level))) {
        eng::Debug::LogWarning("ghost: the best run was not kept: " + *why);
        return false;
    }
    eng::PlayerPrefs::SetInt(bestKey(race.mode, race.level), ms);
    eng::PlayerPrefs::Save();
    return true;
}

std::optional<ReplayFile> ReplayLibrary::best(int mode, int level) const {
    const fs::path file = bestFile(mode, level);
    std::error_code ec;
    if (!fs::exists(file, ec)) return std::nullopt;
    ReplayFile::Decoded d = ReplayFile::load(file);
    if (auto* e = std::get_if<ReplayFile::Error>(&d)) {
        eng::Debug::LogWarning("ghost: " + file.string() + " is not used: " + e->reason);
        return std::nullopt;
    }
    ReplayFile& f = std::get<ReplayFile>(d);
    // The file's name alone does not prove which level it holds, so its own fields must agree.
    if (f.mode != mode || f.level != level || f.ghost.empty()) {
        eng::Debug::LogWarning("ghost: " + file.string() + " is not a run of this level");
        return std::nullopt;
    }
    // A ghost from another version of the game would ride a line this game's tracks do not have.
    if (auto why = f.incompatibility(MUDSNOW_VERSION, ReplayFile::fingerprintOf(eng::Paths::contentDir()))) {
        eng::Debug::LogWarning("ghost: " + file.string() + " is not used: " + *why);
        return std::nullopt;
    }
    // f refers into d, so without the move the whole replay would be copied.
    return std::move(f);
}
