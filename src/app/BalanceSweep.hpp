#pragma once
/// The progression check: the autopilot rides levels on chosen bikes at chosen skills, and the results are
/// held against what the game promises a player: the best bike ridden well wins every race; the first bike
/// at the default skill wins the first eight levels of each mode and loses the last; a mid-price bike
/// carries a player several levels further; a dearer bike is never slower; and every level's time limit
/// leaves its winner a tenth of the limit to spare. `bench/balance_sweep` runs the whole table, the tests a
/// reduced one.
#include <functional>
#include <optional>
#include <string>
#include <vector>

class BalanceSweep {
public:
    struct Case {
        int mode = 1, level = 1, bike = 1;
        float skill = 1;
    };
    struct Outcome {
        Case race;
        bool decided = false;
        bool won = false;
        std::optional<int> place;
        double playerSeconds = -1;            ///< the player's race time, or −1 when the player did not finish
        std::vector<double> opponentSeconds;  ///< the opponents home, fastest first, on the player's clock
        double timeLimit = 0;
    };

    /// Every level of both modes on `bikes` at `skills`.
    static std::vector<Case> fullTable(const std::vector<int>& bikes, const std::vector<float>& skills);
    /// The tests' set: levels 1, 8, 12 and 16 of both modes, bike 1 at `defaultSkill` and bike 10 at full skill.
    static std::vector<Case> reducedTable(float defaultSkill);

    /// One headless race with the autopilot, from a fresh data folder (made and removed here) and fresh
    /// game state, as `mudsnow race --autopilot --skill S` runs it.
    static Outcome race(const Case& c);

    /// What the outcomes break of the promises, one line each; empty when they all hold. `defaultSkill` is
    /// the data's; claims that need a race not in the table are not judged.
    static std::vector<std::string> check(const std::vector<Outcome>& outcomes, float defaultSkill);

    /// The table as Markdown: a row per level and mode, a column per bike and skill (place and time), the
    /// opponents' times and the time limit.
    static std::string table(const std::vector<Outcome>& outcomes);

    /// Outcome to and from one line of JSON, for a sweep that runs its races in other processes.
    static std::string toJson(const Outcome& o);
    static std::optional<Outcome> fromJson(const std::string& line);
};
