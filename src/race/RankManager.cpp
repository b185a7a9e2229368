#include "race/RankManager.hpp"

#include <algorithm>
#include <charconv>
#include <numeric>

#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/ui/Text.hpp"
#include "race/GamePlayManager.hpp"
#include "state/GameConstants.hpp"

void RankManager::Awake() { instance = this; }

void RankManager::Start() { players.clear(); }

void RankManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

namespace {

void appendNumber(std::string& out, int n) {
    char digits[12];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, end);
}

/// Sets a text only when it changes: the ranking is redrawn by every racer's report, every frame.
void show(eng::Text& text, const std::string& line) {
    if (text.text != line) text.text = line;
}

}  // namespace

void RankManager::renamed(std::size_t entry) {
    marks_[entry].stamp = ++stamps_;
    marks_[entry].isPlayer = players[entry].second.name == "Player";
}

void RankManager::SetRank(Player player) {
    // The marks follow the entries; a list cleared (or changed) from outside gets fresh ones.
    if (marks_.size() != players.size()) {
        marks_.assign(players.size(), Mark{});
        for (std::size_t i = 0; i < players.size(); ++i) renamed(i);
    }
    const std::size_t n = players.size();
    std::size_t at = next_ < n && players[next_].first == player.name ? next_ : n;
    for (std::size_t i = 0; i < n && at == n; ++i)
        if (players[i].first == player.name) at = i;
    if (at < n) {
        const bool sameName = players[at].second.name == player.name;
        players[at].second = std::move(player);
        if (!sameName) renamed(at);
    } else {
        players.emplace_back(player.name, player);
        marks_.emplace_back();
        renamed(at);
    }
    next_ = at + 1;

    // Further segment first, then nearer its end; entries equal in both keep the order of their first
    // report. The list holds a handful of racers: an insertion sort, stable, without allocating.
    order_.resize(players.size());
    std::iota(order_.begin(), order_.end(), 0);
    auto ahead = [&](std::size_t a, std::size_t b) {
        const Player& x = players[a].second;
        const Player& y = players[b].second;
        if (x.activeWaypointIndex != y.activeWaypointIndex) return x.activeWaypointIndex > y.activeWaypointIndex;
        return x.distanceToWaypoint < y.distanceToWaypoint;
    };
    for (std::size_t i = 1; i < order_.size(); ++i)
        for (std::size_t j = i; j > 0 && ahead(order_[j], order_[j - 1]); --j) std::swap(order_[j], order_[j - 1]);

    int place = 0;
    for (std::size_t i : order_) {
        Player& entry = players[i].second;
        ++place;
        if (marks_[i].isPlayer) {
            // The player's record takes the stored name; its next report brings "Player" back.
            std::string stored = eng::PlayerPrefs::GetString(GameConstants::playerName, "");
            if (stored != entry.name) {
                entry.name = std::move(stored);
                renamed(i);
            }
            // Past the line the place is the one finished in: racers still riding on behind the panel,
            // or stopped at the last waypoint, must not change it.
            if (!finished_) showPosition(place);
        }
        if (!finished_ && place - 1 < static_cast<int>(txtRanks.size()) && txtRanks[place - 1]) {
            if (rankLines_.size() < txtRanks.size()) rankLines_.resize(txtRanks.size());
            Line& line = rankLines_[static_cast<std::size_t>(place - 1)];
            const bool sameEntry = line.entry == i && line.stamp == marks_[i].stamp;
            if (line.text.empty() || (!sameEntry && line.name != entry.name)) {
                line.name = entry.name;
                line.text.clear();
                appendNumber(line.text, place);
                line.text.append(" - ").append(entry.name);
            }
            line.entry = i;
            line.stamp = marks_[i].stamp;
            show(*txtRanks[place - 1], line.text);
        }
    }
}

void RankManager::showPosition(int place) {
    if (!gpm || !gpm->RacePositionText) return;
    if (positionPlace_ != place || positionLine_.empty()) {
        positionPlace_ = place;
        positionLine_.assign("POS : ");
        appendNumber(positionLine_, place);
        positionLine_.append(" / 5");
    }
    show(*gpm->RacePositionText, positionLine_);
}

void RankManager::PlayerFinished(int place) {
    if (finished_) return;
    showPosition(place);
    finished_ = true;
}

void RankManager::RemoveRank(const std::string& name) {
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (players[i].first != name) continue;
        players.erase(players.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < marks_.size()) marks_.erase(marks_.begin() + static_cast<std::ptrdiff_t>(i));
        next_ = 0;
        rankLines_.clear();  // the lines name entries by index, which have just moved
        positionPlace_ = 0;
        if (!finished_ && players.size() < txtRanks.size() && txtRanks[players.size()]) txtRanks[players.size()]->text.clear();
        return;
    }
}
