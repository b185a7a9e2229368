#pragma once
/// What stands, drives and fights beside one track, as the "combat" section of its track file gives
/// it (the section may be absent: a quiet track). Places are stations (metres from the road's start)
/// and sideways offsets (metres right of the road centre, negative left).
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {
class DataNode;
}
class TrackData;

class TrackCombat {
public:
    /// A soldier's post beside the road: it patrols `patrol` metres along the road and back.
    struct Soldier {
        float at = 0, offset = 0, patrol = 0;
        std::string tag = "Enemy";  ///< "Enemy", "EnemyCrouch" or "EnemyPosChanger"
    };
    /// A traffic lane beside the road: `vehicles` cars loop along it for `length` metres and back.
    struct Lane {
        float at = 0, offset = 0, length = 0;
        int vehicles = 1;
    };
    /// A tram line: a straight track `length` metres long beside the road, along its heading at `at`.
    struct TramLine {
        float at = 0, offset = 0, length = 0;
    };
    /// Grenades lying on the road, armed when the rider comes near.
    struct GrenadeSpot {
        float at = 0, offset = 0;
    };
    /// Water beside the road where boats roam: boat spawners on it, loops for the path mover and path
    /// parents for the follower.
    struct Boats {
        float at = 0, offset = 0, radius = 0;
        int spawners = 0, paths = 0, followerPaths = 0;
    };

    std::vector<Soldier> soldiers;
    std::vector<Lane> traffic;
    std::vector<TramLine> trams;
    std::vector<GrenadeSpot> grenades;
    bool hasBoats = false;
    Boats boats;

    /// Fewest paths and path parents a boat lake holds (the spawners draw from that many).
    static constexpr int kBoatPaths = 25;
    static constexpr int kFollowerPaths = 4;

    /// Reads the "combat" section of a track file's root, checked against the track's road; throws
    /// eng::DataError naming the file, the field and what was expected.
    static TrackCombat Parse(const eng::DataNode& root, const TrackData& track);
    /// The section as the track file writes it.
    nlohmann::json toJson() const;
};
