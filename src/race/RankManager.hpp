#pragma once
/// Ranks the racers' progress reports (further segment first, then nearer its end) and writes the rank
/// list and the HUD text "POS : n / 5" until the player finishes; the place finished in is shown then.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.hpp"
#include "race/Player.hpp"

namespace eng {
class Text;
}
class GamePlayManager;

class RankManager : public eng::Component {
public:
    static inline RankManager* instance = nullptr;  ///< the track points report here
    GamePlayManager* gpm = nullptr;                 ///< gives RacePositionText
    std::vector<eng::Text*> txtRanks;               ///< the rank list, line 0 = leader
    /// Latest report per racer, keyed by the name it reported under, in order of first report. Read it,
    /// write it only through SetRank (clearing it is fine).
    std::vector<std::pair<std::string, Player>> players;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Records a report and redraws the rank list and the position text.
    void SetRank(Player player);
    /// The player crossed the finish line in `place`: the HUD shows that place from now on, and the rank
    /// list stays as it stood, while the ranking itself goes on taking the racers' reports.
    void PlayerFinished(int place);
    /// Drops a racer that has left the race (a knocked-out opponent): its entry goes, the racers behind
    /// it move up and the rank line left over is cleared.
    void RemoveRank(const std::string& name);

private:
    std::vector<std::size_t> order_;  // scratch of SetRank, kept to spare an allocation per report
    // Per entry of `players`: a stamp that moves on whenever its name changes, and whether that name is
    // "Player", so a report compares names only where one has changed.
    struct Mark {
        std::uint64_t stamp = 0;
        bool isPlayer = false;
    };
    std::vector<Mark> marks_;
    std::uint64_t stamps_ = 0;
    std::size_t next_ = 0;  // the entry tried first: racers report in the same round every frame
    void renamed(std::size_t entry);
    // The lines last made, per rank line with the name it was made for (and the entry and its name's stamp
    // then) and for the place in the position text: the standings rarely change, so most reports only
    // compare them with what the texts say.
    struct Line {
        std::string name;
        std::string text;
        std::size_t entry = 0;
        std::uint64_t stamp = 0;
    };
    std::vector<Line> rankLines_;
    int positionPlace_ = 0;
    std::string positionLine_;
    bool finished_ = false;  // the player has finished: the texts hold the finish
    void showPosition(int place);
};
