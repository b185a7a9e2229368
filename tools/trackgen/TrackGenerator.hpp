#pragma once
/// Lays out one track from its plan: a road of straights and turns that never comes back close to
/// itself and stays inside a square, a smooth height profile, jumps on straights, brake zones before the
/// sharp turns, markers, checkpoints and ponds; then writes it in the track file format.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TrackPlan.hpp"
#include "scenes/TrackData.hpp"

class TrackGenerator {
public:
    explicit TrackGenerator(const TrackPlan& plan);

    /// The whole track; throws std::runtime_error when no layout fits after many tries.
    TrackData generate();
    /// The track file's text for a track.
    static std::string toJson(const TrackData& track);

private:
    struct Point {
        float x, z, station;
    };
    struct End {
        float x, z, heading, station;  // heading in radians
    };

    double uniform(double a, double b);
    bool chance(double p) { return uniform(0, 1) < p; }

    void baseSettings(TrackData& t) const;
    bool layOut(TrackData& t);
    TrackData::Piece choosePiece(const TrackData& t, const End& end);
    bool fits(const TrackData::Piece& piece, const End& end) const;
    std::vector<Point> sample(const TrackData::Piece& piece, const End& end) const;
    End endOf(const TrackData::Piece& piece, const End& end) const;
    void rebuildPoints(const TrackData& t);

    bool shapeProfile(TrackData& t);
    bool profileFits(const TrackData& t) const;
    void placeJumps(TrackData& t);
    /// False when some sharp turn could not get its zone.
    bool placeBrakeZones(TrackData& t);
    void placeGates(TrackData& t);
    void placePonds(TrackData& t);
    /// Trees, rocks, fences, signs and buildings beside the road; drawn by its own random sequence, so
    /// adding scenery moves nothing else of a track.
    static void placeScenery(TrackData& t, std::uint64_t seed);
    bool nearJumpOrZone(const TrackData& t, float station, float clearance) const;

    TrackPlan plan_;
    std::uint64_t state_;
    float half_;        // half the side of the square the road keeps inside
    float finish_;      // the finish line's station
    std::vector<Point> points_;  // the road so far, every few metres
    std::vector<End> ends_;      // where each piece of the road so far ends
};
