#pragma once
/// What the generator is asked to make of one track: its name, how long the race is, how twisty, hilly
/// and bumpy it is, and the seed that picks one layout among the many that fit.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct TrackPlan {
    int index = 0;
    std::string name;
    std::uint64_t seed = 0;
    float raceDistance = 0;  ///< metres from the player's start point to the finish
    float sharpShare = 0;    ///< share of the turns that are sharp (25–40 m radius, with a brake zone)
    float relief = 0;        ///< metres between the lowest and highest road point, at most
    float knotGrade = 0;     ///< steepest average slope between two profile knots
    int jumps = 0;
    int ponds = 0;
    float hills = 0, sideRise = 0, riseCap = 0;

    /// Every plan of a plan file, in track order; throws eng::DataError naming the file and field.
    static std::vector<TrackPlan> load(const std::filesystem::path& file);
};
