#pragma once
/// The road of a track as geometry: where its centre runs at any station, its heading, its height (the
/// smooth profile plus the jumps' ramps), and the nearest road point to any place of the land.
#include <vector>

#include "platform/math/Vector3.hpp"
#include "scenes/TrackBox.hpp"
#include "scenes/TrackData.hpp"

class TrackRoad {
public:
    /// The road point nearest to a place of the land.
    struct Nearest {
        bool found = false;
        float station = 0;
        float distance = 0;  ///< metres across the ground from the road centre
        float height = 0;    ///< the road's height there, without jumps, smoothed where several parts are near
    };

    explicit TrackRoad(const TrackData& data);

    float length() const { return length_; }
    float width() const { return width_; }
    /// Stations of the cross sections, from 0 to the road's end: `sampleSpacing` apart where the road
    /// bends most, up to four times that where it runs straight and level.
    const std::vector<float>& stations() const {
        sample();
        return stations_;
    }

    /// The centre of the road surface at a station (clamped to the road).
    eng::Vector3 centre(float station) const;
    /// A point of the road surface, `lateral` metres to the right of the centre.
    eng::Vector3 point(float station, float lateral) const;
    /// Heading in degrees about Y (0 = +Z, positive turns right).
    float heading(float station) const;
    eng::Vector3 forward(float station) const;
    eng::Vector3 right(float station) const;
    /// Signed curvature (1 / radius, positive to the right) from the pieces.
    float curvature(float station) const;
    /// Surface height with the jumps, and the smooth profile without them.
    float height(float station) const;
    float baseHeight(float station) const;
    /// The jump whose ramp or landing covers the station, or -1.
    int jumpAt(float station) const;

    /// The nearest centre point within `maxDistance` across the ground (found false beyond it).
    Nearest nearest(float x, float z, float maxDistance) const;
    /// A level box over the road from one station to another: it holds the road between them with
    /// `margin` metres to spare beside its edges and `height` metres above the lower end.
    TrackBox cover(float from, float to, float margin, float height) const;
    /// A box across the road at a station: `width` across, `depth` along, standing on the surface.
    TrackBox gate(float station, float width, float height, float depth) const;

    /// The road's extent seen from above.
    eng::Vector3 minCorner() const {
        sample();
        return min_;
    }
    eng::Vector3 maxCorner() const {
        sample();
        return max_;
    }

private:
    struct Start {
        float station, x, z, heading;  // heading in radians
        float radius, sign;            // radius 0 for a straight; sign +1 right, -1 left
    };
    struct Point {
        float x, z, station, height;
    };

    const Start& pieceAt(float station) const;
    void layPieces(const TrackData& data);
    void layProfile(const TrackData& data);
    /// Lays the cross sections and their points on first need: placing a track's objects needs neither.
    void sample() const;
    void layStations() const;
    void indexPoints() const;
    float clampStation(float s) const { return s < 0 ? 0 : s > length_ ? length_ : s; }
    /// Squared distance from (x, z) to the segment after point i, and the station of its nearest point.
    float segmentDistance2(int i, float x, float z, float& station, float& height) const;

    float width_;
    float spacing_;
    float length_ = 0;
    std::vector<Start> starts_;
    std::vector<TrackData::Knot> knots_;
    std::vector<float> slopes_;  // the profile's slope at each knot
    std::vector<TrackData::Jump> jumps_;
    mutable std::vector<float> stations_;
    mutable std::vector<Point> points_;
    // Points by square cell of the ground, for nearest-point queries; made on the first query.
    float cellSize_ = 16.0f;
    mutable int cellsX_ = 0, cellsZ_ = 0;
    mutable std::vector<int> cellStart_, cellItems_;
    void indexCells() const;
    mutable eng::Vector3 min_, max_;
};
