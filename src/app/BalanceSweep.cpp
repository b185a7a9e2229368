/*
 * Plays races for chosen combinations of mode, level, bike and skill, and judges whether the
 * game's balance holds. The cases come from one of two table builders, race() turns one case into
 * an Outcome, and check() and table() read a whole set of outcomes, the first for broken rules and
 * the second as a Markdown table. toJson and fromJson carry one outcome through a single line of
 * text. Races run on process-wide state, which race() resets before and after, so two must not
 * overlap in one process.
 */
#include "app/BalanceSweep.hpp"

// Times are on the race scene's clock, which the time limit and the player's clock run on from the scene's
// start; the opponents' clocks start when the countdown ends, so their readings are moved on by it.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "app/RaceRunner.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/sdk/SdkRuntime.hpp"
#include "platform/sdk/SdkSettings.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"
#include "race/LevelTable.hpp"
#include "state/GameConstants.hpp"

namespace {

constexpr int kFirstBike = 1, kMidBike = 5, kBestBike = 10;
constexpr int kAlwaysWon = 8;         // levels of each mode the first bike wins at the default skill
constexpr int kMidBikeFurther = 3;    // levels further a mid-price bike carries the player, at least
constexpr double kSpare = 0.10;       // share of the time limit left to the winner, at least
constexpr double kNoise = 0.05;       // race-to-race spread within which a dearer bike may come in slower
constexpr double kCountdown = 3 * LevelManager::countdownStep;

// Skills are floats, so they are matched within 0.0001: 0.70 and 0.70001 count as the same skill,
// 0.70 and 0.71 do not.
bool sameSkill(float a, float b) { return std::fabs(a - b) < 1e-4f; }

std::string label(const BalanceSweep::Case& c) {
    char s[80];
    std::snprintf(s, sizeof s, "mode %d level %d, bike %d at skill %.2f", c.mode, c.level, c.bike, c.skill);
    return s;
}

std::string clock(double seconds) {
    // A negative time stands for "no time", as in the -1 that table() passes for an empty column.
    if (seconds < 0) return "--";
    // In tenths first, so that 59.97 s reads 1:00.0 and not 0:60.0.
    const long tenths = std::lround(seconds * 10);
    char s[48];  // room for any long, however absurd the time
    std::snprintf(s, sizeof s, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
    return s;
}

/// The game's state and stored progress as on a first run, so each race starts alike.
void resetGame() {
    eng::PlayerPrefs::close();
    eng::AnalyticsService::reset();
    GameConstants::resetToInitial();
}

}  // namespace

std::vector<BalanceSweep::Case> BalanceSweep::fullTable(const std::vector<int>& bikes, const std::vector<float>& skills) {
    std::vector<Case> cases;
    // Every combination is listed, skill by skill within a level: 3 bikes and 2 skills over 16
    // levels and 2 modes make 192 races.
    for (int mode : {1, 2})
        for (int level = 1; level <= GamePlayManager::kLastLevel; ++level)
            for (float skill : skills)
                for (int bike : bikes) cases.push_back({mode, level, bike, skill});
    return cases;
}

std::vector<BalanceSweep::Case> BalanceSweep::reducedTable(float defaultSkill) {
    std::vector<Case> cases;
    for (int mode : {1, 2})
        for (int level : {1, 8, 12, 16}) {
            // Sixteen races in all, picked to match rules in check(): the first bike at the
            // default skill must win levels 1 and 8 and lose 16, and the best bike at full skill
            // must win everywhere.
            cases.push_back({mode, level, kFirstBike, defaultSkill});
            cases.push_back({mode, level, kBestBike, 1.0f});
        }
    return cases;
}

BalanceSweep::Outcome BalanceSweep::race(const Case& c) {
    // Declared first so that it outlives the engine and the closing resetGame(), which closes the
    // preferences while this directory object still exists.
    eng::PrivateDataDir data("balance");
    resetGame();

    Outcome o;
    o.race = c;
    o.timeLimit = LevelTable::get().timeLimit(c.level);
    {
        // The inner block destroys the runner and then the engine it refers to before the game
        // state is reset below.
        eng::Engine engine;
        eng::SdkRuntime::get().configure(eng::SdkSettings::load());
        RaceRunner::Options options{c.mode, c.level, c.bike, 1, 1, true};
        options.skill = c.skill;
        RaceRunner runner(engine, options);
        RaceRunner::Result r = runner.run([](const std::string&) {});
        o.decided = r.decided;
        o.won = r.won;
        o.place = r.place;
        for (const RaceRunner::Standing& s : r.standings)
            if (s.player)
                o.playerSeconds = s.seconds;
            else
                o.opponentSeconds.push_back(s.seconds + kCountdown);
    }
    // check() takes the front as the first opponent home and table() reads the first and third, so
    // the list must be in ascending order. toJson writes it in this order, and fromJson does not
    // sort again.
    std::sort(o.opponentSeconds.begin(), o.opponentSeconds.end());

    resetGame();
    return o;
}

// Returns one message per broken rule, so an empty list means none was found broken. A rule that
// compares races is passed over where the races it needs are not among the outcomes.
std::vector<std::string> BalanceSweep::check(const std::vector<Outcome>& outcomes, float defaultSkill) {
    std::vector<std::string> broken;
    auto find = [&](int mode, int level, int bike, float skill) -> const Outcome* {
        for (const Outcome& o : outcomes)
            if (o.race.mode == mode && o.race.level == level && o.race.bike == bike && sameSkill(o.race.skill, skill))
                return &o;
        return nullptr;
    };
    for (const Outcome& o : outcomes) {
        // An undecided race gets this one message and skips the other rules for single races.
        if (!o.decided) {
            broken.push_back(label(o.race) + ": the race did not reach a result");
            continue;
        }
        // The winner is the first home, whoever it is.
        double winner = o.opponentSeconds.empty() ? -1 : o.opponentSeconds.front();
        // A winner of -1 means no opponent has a time, so the player's time then counts without a
        // comparison; 90 s would otherwise never be less than -1.
        if (o.playerSeconds >= 0 && (winner < 0 || o.playerSeconds < winner)) winner = o.playerSeconds;
        // With a limit of 120 s the winner must be home by 108 s: 107 s passes and 110 s is
        // reported.
        if (winner >= 0 && winner > (1 - kSpare) * o.timeLimit)
            broken.push_back(label(o.race) + ": the winner's " + clock(winner) + " leaves less than a tenth of the " +
                             clock(o.timeLimit) + " limit");
        if (o.race.bike == kBestBike && sameSkill(o.race.skill, 1) && !o.won)
            broken.push_back(label(o.race) + ": the best bike at full skill lost");
        if (o.race.bike == kFirstBike && sameSkill(o.race.skill, defaultSkill) && o.race.level <= kAlwaysWon && !o.won)
            broken.push_back(label(o.race) + ": the first bike at the default skill lost an early level");
    }
    // Per mode and bike at the default skill: the first level it loses (17 when it loses none).
    auto losingPoint = [&](int mode, int bike) -> std::optional<int> {
        for (int level = 1; level <= GamePlayManager::kLastLevel; ++level) {
            const Outcome* o = find(mode, level, bike, defaultSkill);
            if (!o) return std::nullopt;  // a gap: the point cannot be told
            if (!o->won) return level;
        }
        // One past the last level, so a bike that never loses ranks beyond one that loses only the
        // last.
        return GamePlayManager::kLastLevel + 1;
    };
    for (int mode : {1, 2}) {
        if (const Outcome* last = find(mode, GamePlayManager::kLastLevel, kFirstBike, defaultSkill); last && last->won)
            broken.push_back(label(last->race) + ": the first bike at the default skill won the last level");
        auto first = losingPoint(mode, kFirstBike), mid = losingPoint(mode, kMidBike);
        // If the first bike starts losing at level 9, the mid-price bike must hold out until level
        // 12; losing at 11 is reported. The reduced table has no races for the mid-price bike, so
        // its outcomes leave this rule untested.
        if (first && mid && *mid < *first + kMidBikeFurther)
            broken.push_back("mode " + std::to_string(mode) + ": bike " + std::to_string(kMidBike) +
                             " starts losing at level " + std::to_string(*mid) + ", bike " + std::to_string(kFirstBike) +
                             " at level " + std::to_string(*first) + ": fewer than " +
                             std::to_string(kMidBikeFurther) + " levels further");
    }
    // A dearer bike, ridden alike, is never slower beyond the noise.
    for (const Outcome& o : outcomes) {
        if (o.playerSeconds < 0) continue;
        // Compares each race with those of every lower-numbered bike on the same mode, level and
        // skill, so one slow race can give several messages. Against a cheaper bike's 100 s, 104 s
        // passes and 106 s is reported. Races without a player time are left out on both sides.
        for (const Outcome& cheaper : outcomes)
            if (cheaper.race.mode == o.race.mode && cheaper.race.level == o.race.level &&
                sameSkill(cheaper.race.skill, o.race.skill) && cheaper.race.bike < o.race.bike &&
                cheaper.playerSeconds >= 0 && o.playerSeconds > cheaper.playerSeconds * (1 + kNoise))
                broken.push_back(label(o.race) + ": " + clock(o.playerSeconds) + ", slower than bike " +
                                 std::to_string(cheaper.race.bike) + "'s " + clock(cheaper.playerSeconds));
    }
    return broken;
}

std::string BalanceSweep::table(const std::vector<Outcome>& outcomes) {
    std::set<std::pair<float, int>> columns;  // skill (descending shown), bike
    std::map<std::pair<int, int>, std::vector<const Outcome*>> rows;
    for (const Outcome& o : outcomes) {
        // The skill is stored negated so that the ascending set puts the highest first: 1.0 and
        // 0.7 become -1.0 and -0.7. Printing and the lookup below turn the sign back.
        columns.insert({-o.race.skill, o.race.bike});
        rows[{o.race.mode, o.race.level}].push_back(&o);
    }
    std::string out = "| mode | level | limit |";
    std::string rule = "|---|---|---|";
    for (auto [skill, bike] : columns) {
        char h[48];
        std::snprintf(h, sizeof h, " bike %d, skill %.2f |", bike, -skill);
        out += h;
        rule += "---|";
    }
    out += " opponents (1st / 3rd) |\n" + rule + "---|\n";
    for (auto& [key, list] : rows) {
        // A row exists only once an outcome has been added to it, so front() is valid here.
        out += "| " + std::to_string(key.first) + " | " + std::to_string(key.second) + " | " +
               clock(list.front()->timeLimit) + " |";
        std::vector<double> firsts, thirds;
        for (auto [skill, bike] : columns) {
            const Outcome* hit = nullptr;
            // The search runs to the end of the list, so when a case occurs twice the later
            // outcome is shown.
            for (const Outcome* o : list)
                if (o->race.bike == bike && sameSkill(o->race.skill, -skill)) hit = o;
            std::string cell = " – |";
            if (hit) {
                std::string place = hit->place ? std::to_string(*hit->place) : "–";
                // A win has its place in bold, as in "**1** 1:23.4"; a combination that was not
                // raced keeps the dash.
                cell = " " + std::string(hit->won ? "**" : "") + place + (hit->won ? "**" : "") + " " +
                       clock(hit->playerSeconds) + " |";
                if (!hit->opponentSeconds.empty()) firsts.push_back(hit->opponentSeconds.front());
                if (hit->opponentSeconds.size() > 2) thirds.push_back(hit->opponentSeconds[2]);
            }
            out += cell;
        }
        // The opponents barely change with the player's bike: the middle of their times across the row.
        auto middle = [](std::vector<double> v) {
            if (v.empty()) return -1.0;
            std::sort(v.begin(), v.end());
            // With an even count this is the upper of the two middle values: 80, 82, 85 and 90
            // give 85.
            return v[v.size() / 2];
        };
        out += " " + clock(middle(firsts)) + " / " + clock(middle(thirds)) + " |\n";
    }
    return out;
}

std::string BalanceSweep::toJson(const Outcome& o) {
    nlohmann::json j{{"mode", o.race.mode},         {"level", o.race.level},
                     {"bike", o.race.bike},         {"skill", o.race.skill},
                     {"decided", o.decided},        {"won", o.won},
                     {"playerSeconds", o.playerSeconds}, {"opponentSeconds", o.opponentSeconds},
                     {"timeLimit", o.timeLimit}};
    // A missing place is written as an explicit null, which keeps the key present for fromJson.
    j["place"] = o.place ? nlohmann::json(*o.place) : nlohmann::json(nullptr);
    return j.dump();
}

// All or nothing: a line cut short, a missing key or a value of the wrong type throws inside the
// block and comes back as nullopt, never as a half-filled outcome.
std::optional<BalanceSweep::Outcome> BalanceSweep::fromJson(const std::string& line) {
    try {
        nlohmann::json j = nlohmann::json::parse(line);
        Outcome o;
        o.race = {j.at("mode").get<int>(), j.at("level").get<int>(), j.at("bike").get<int>(), j.at("skill").get<float>()};
        o.decided = j.at("decided").get<bool>();
        o.won = j.at("won").get<bool>();
        // at() throws when the key is absent, so only a written null is read as "no place".
        if (!j.at("place").is_null()) o.place = j.at("place").get<int>();
        o.playerSeconds = j.at("playerSeconds").get<double>();
        o.opponentSeconds = j.at("opponentSeconds").get<std::vector<double>>();
        o.timeLimit = j.at("timeLimit").get<double>();
        return o;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}
