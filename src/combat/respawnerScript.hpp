#pragma once
/// The boat spawner: draws a boat size and its paths once at start, and on every `respawn` puts a boat of
/// that size at its own place, sends it along the drawn paths and files it under track 10.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Prefab.hpp"

class GamePlayManager;

class respawnerScript : public eng::Component {
public:
    /// Track index under whose object the boats are placed.
    static constexpr int kBoatTrack = 10;

    GamePlayManager* gpm = nullptr;         ///< gives `lm.levels`, under which boats are placed
    eng::Prefab smallBoat, mediumBoat, largeBoat;  ///< each carries a path mover and a MyWayPoint
    std::vector<eng::GameObject*> path;        ///< path-mover paths (at least 25)
    std::vector<eng::GameObject*> myWaypoint;  ///< path parents for the MyWayPoint follower (at least 4)
    int num = 0;          ///< boat size drawn at start: 0 none, 1 small, 2 medium, 3 large
    int pathNum = 0;      ///< index into `path` drawn at start
    int waypointNum = 0;  ///< index into `myWaypoint` drawn at start

    void Start() override;
    /// Creates one boat of the drawn size (none when `num` is 0).
    void respawn();
    /// Boats this spawner has made so far.
    int made() const { return made_; }

private:
    const eng::Prefab* boat() const;
    int made_ = 0;
};
