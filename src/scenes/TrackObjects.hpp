#pragma once
/// The objects one track build made, for the race scene to wire into its level set-up (the start point,
/// the surfaces) and into the components that want the race controller (finish, markers, checkpoints,
/// deadly zones) or the opponents' loop (each opponent's AI driver).
#include <optional>
#include <vector>

#include "platform/core/DataFile.hpp"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

struct TrackObjects {
    eng::GameObject* root = nullptr;         ///< the track; everything below it shows and hides with it
    eng::GameObject* startPoint = nullptr;   ///< the player's start position and heading
    std::vector<eng::GameObject*> grid;      ///< the four opponents' start slots
    eng::GameObject* mudSurface = nullptr;   ///< the muddy road (inactive until the level set-up picks it)
    eng::GameObject* snowSurface = nullptr;  ///< the snowy road (likewise)
    eng::GameObject* finish = nullptr;       ///< the finish line, tagged "Finish", with its standings
    std::vector<eng::GameObject*> markers;      ///< position markers, tagged "Item"
    std::vector<eng::GameObject*> checkpoints;  ///< tagged "CheckPoint"
    std::vector<eng::GameObject*> deadlyZones;  ///< tagged "boom"
    std::vector<eng::GameObject*> brakeZones;   ///< opponents slow down inside
    std::vector<eng::GameObject*> jumps;        ///< at each kicker's lip
    eng::GameObject* rankWaypoints = nullptr;      ///< the ranking waypoints' parent, with their manager
    eng::GameObject* opponentWaypoints = nullptr;  ///< holds the opponents' waypoint loop
    eng::GameObject* brakeZoneList = nullptr;      ///< the brake zones' parent
    std::vector<eng::Transform*> rankPoints;       ///< start to finish, in order
    std::vector<eng::Transform*> opponentPoints;   ///< from the grid to past the finish, in order
    /// The track's file as the build read it, for builders that read more of it (the combat plan), so it is
    /// not read and parsed twice; empty when the objects were built from data already in memory.
    std::optional<eng::DataFile> file;
};
