#include "race/RankManager.hpp"

#include <algorithm>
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

void RankManager::SetRank(Player player) {
    auto it = std::find_if(players.begin(), players.end(), [&](const auto& e) { return e.first == player.name; });
    if (it != players.end())
        it->second = player;
    else
        players.emplace_back(player.name, player);

    // Entries equal in both keys keep the order of their first report: two stable sorts, minor key first.
    std::vector<std::size_t> order(players.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return players[a].second.distanceToWaypoint < players[b].second.distanceToWaypoint;
    });
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return players[a].second.activeWaypointIndex > players[b].second.activeWaypointIndex;
    });

    int place = 0;
    for (std::size_t i : order) {
        Player& entry = players[i].second;
        ++place;
        if (entry.name == "Player") {
            // The player's record takes the stored name; its next report brings "Player" back.
            entry.name = eng::PlayerPrefs::GetString(GameConstants::playerName, "");
            if (gpm && gpm->RacePositionText)
                gpm->RacePositionText->text = "POS : " + std::to_string(place) + " / 5";
        }
        if (place - 1 < static_cast<int>(txtRanks.size()) && txtRanks[place - 1])
            txtRanks[place - 1]->text = std::to_string(place) + " - " + entry.name;
    }
}
