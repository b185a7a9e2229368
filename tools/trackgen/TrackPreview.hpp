#pragma once
/// A picture of a track seen from above, one pixel per land sample: the land shaded by height, the road,
/// the start, the finish, checkpoints, brake zones, jumps and ponds. Written as a binary PPM file.
#include <filesystem>

class TrackData;

class TrackPreview {
public:
    /// Builds the track's geometry and writes the picture; false when the file cannot be written.
    static bool write(const TrackData& track, const std::filesystem::path& file);
};
