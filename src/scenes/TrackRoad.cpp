#include "scenes/TrackRoad.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/math/Mathf.hpp"

using eng::Vector3;

namespace {

constexpr float kDeg = eng::Mathf::Deg2Rad;

// How far beyond the nearest road point other road points still share in the smoothed height: enough to
// hide the seam where the nearest point jumps from one part of a tight turn to another.
constexpr float kHeightBand = 8.0f;

// Most the road surface may stray from the true road between two cross sections, metres; and the
// longest section as a multiple of the track's sample spacing.
constexpr float kSurfaceTolerance = 0.015f;
constexpr float kLongestSection = 4.0f;

// Shape of a kicker: a ramp that steepens up to the lip (so bikes leave it with lift), then a landing
// that eases out into the road. u runs 0..1 over the ramp, then over the landing.
float rampShape(float u) { return u * u; }
float landingShape(float u) { return (1.0f - u) * (1.0f - u); }

}  // namespace

TrackRoad::TrackRoad(const TrackData& data)
    : width_(data.roadWidth), spacing_(data.sampleSpacing), knots_(data.profile), jumps_(data.jumps) {
    layPieces(data);
    layProfile(data);
}

void TrackRoad::sample() const {
    if (!stations_.empty()) return;
    layStations();
    indexPoints();
}

// Cross sections close together where the road bends (sideways or up and down) and farther apart where
// it runs straight, so the surface strays at most kSurfaceTolerance from the true road between two of
// them; plus one exactly at each jump's start, lip and end (the lip is a sharp crest that a section a
// metre off would shave off the kicker).
void TrackRoad::layStations() const {
    const float spacing = spacing_;
    const float longest = spacing * kLongestSection;
    std::vector<float> breaks;
    for (const TrackData::Jump& j : jumps_) breaks.insert(breaks.end(), {j.at, j.at + j.rampLength, j.end()});
    std::sort(breaks.begin(), breaks.end());
    auto bend = [&](float s) {
        float vertical = std::fabs(height(s + 1.0f) - 2.0f * height(s) + height(s - 1.0f));
        return std::max(std::fabs(curvature(s)), vertical);
    };
    std::size_t next = 0;
    float s = 0;
    stations_.push_back(0);
    while (s < length_) {
        // The chord of a curve of curvature k strays k·c²/8 from it over a chord c.
        float k = std::max({bend(s), bend(s + spacing), bend(std::min(s + longest, length_))});
        float step = k > 0 ? std::sqrt(8.0f * kSurfaceTolerance / k) : longest;
        step = std::clamp(step, spacing, longest);
        float to = std::min(s + step, length_);
        while (next < breaks.size() && breaks[next] <= s + 1e-3f) ++next;
        if (next < breaks.size() && breaks[next] < to) to = breaks[next];
        stations_.push_back(to);
        s = to;
    }
}

// Each piece starts where the one before it ends; a piece's own shape is then exact at any station.
void TrackRoad::layPieces(const TrackData& data) {
    float x = data.origin.x, z = data.origin.z, h = data.heading * kDeg, s = 0;
    for (const TrackData::Piece& p : data.pieces) {
        Start st{s, x, z, h, p.radius, p.angle >= 0 ? 1.0f : -1.0f};
        starts_.push_back(st);
        if (p.radius == 0.0f) {
            x += std::sin(h) * p.length;
            z += std::cos(h) * p.length;
        } else {
            float h1 = h + st.sign * p.length / p.radius;
            x += st.sign * p.radius * (std::cos(h) - std::cos(h1));
            z += st.sign * p.radius * (std::sin(h1) - std::sin(h));
            h = h1;
        }
        s += p.length;
    }
    length_ = s;
}

// Slopes at the knots that keep the curve from overshooting between them: where the road climbs on both
// sides of a knot the slope is the harmonic mean of the two, at a crest or a dip it is level.
void TrackRoad::layProfile(const TrackData&) {
    const std::size_t n = knots_.size();
    std::vector<float> secant(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i)
        secant[i] = (knots_[i + 1].height - knots_[i].height) / (knots_[i + 1].station - knots_[i].station);
    slopes_.assign(n, 0.0f);
    slopes_.front() = secant.front();
    slopes_.back() = secant.back();
    for (std::size_t i = 1; i + 1 < n; ++i) {
        float a = secant[i - 1], b = secant[i];
        slopes_[i] = a * b > 0.0f ? 2.0f / (1.0f / a + 1.0f / b) : 0.0f;
    }
}

void TrackRoad::indexPoints() const {
    points_.reserve(stations_.size());
    min_ = {std::numeric_limits<float>::max(), 0, std::numeric_limits<float>::max()};
    max_ = {std::numeric_limits<float>::lowest(), 0, std::numeric_limits<float>::lowest()};
    for (float s : stations_) {
        Vector3 c = centre(s);
        points_.push_back({c.x, c.z, s, baseHeight(s)});
        min_ = Vector3::Min(min_, c);
        max_ = Vector3::Max(max_, c);
    }
}

// Only the land and the tools ask for nearest points; the race scene's load never pays for this.
void TrackRoad::indexCells() const {
    cellsX_ = static_cast<int>((max_.x - min_.x) / cellSize_) + 1;
    cellsZ_ = static_cast<int>((max_.z - min_.z) / cellSize_) + 1;
    // Each segment goes into every cell its bounding square touches; two passes fill a flat list.
    std::vector<std::vector<int>> cells(static_cast<std::size_t>(cellsX_) * cellsZ_);
    for (int i = 0; i + 1 < static_cast<int>(points_.size()); ++i) {
        const Point &a = points_[i], &b = points_[i + 1];
        int x0 = static_cast<int>((std::min(a.x, b.x) - min_.x) / cellSize_);
        int x1 = static_cast<int>((std::max(a.x, b.x) - min_.x) / cellSize_);
        int z0 = static_cast<int>((std::min(a.z, b.z) - min_.z) / cellSize_);
        int z1 = static_cast<int>((std::max(a.z, b.z) - min_.z) / cellSize_);
        for (int cz = z0; cz <= z1; ++cz)
            for (int cx = x0; cx <= x1; ++cx) cells[static_cast<std::size_t>(cz) * cellsX_ + cx].push_back(i);
    }
    cellStart_.assign(cells.size() + 1, 0);
    for (std::size_t c = 0; c < cells.size(); ++c) cellStart_[c + 1] = cellStart_[c] + static_cast<int>(cells[c].size());
    cellItems_.reserve(cellStart_.back());
    for (auto& c : cells) cellItems_.insert(cellItems_.end(), c.begin(), c.end());
}

const TrackRoad::Start& TrackRoad::pieceAt(float station) const {
    auto it = std::upper_bound(starts_.begin(), starts_.end(), station,
                               [](float s, const Start& st) { return s < st.station; });
    return it == starts_.begin() ? starts_.front() : *(it - 1);
}

Vector3 TrackRoad::centre(float station) const {
    float s = clampStation(station);
    const Start& st = pieceAt(s);
    float u = s - st.station;
    float x, z;
    if (st.radius == 0.0f) {
        x = st.x + std::sin(st.heading) * u;
        z = st.z + std::cos(st.heading) * u;
    } else {
        float h1 = st.heading + st.sign * u / st.radius;
        x = st.x + st.sign * st.radius * (std::cos(st.heading) - std::cos(h1));
        z = st.z + st.sign * st.radius * (std::sin(h1) - std::sin(st.heading));
    }
    return {x, height(s), z};
}

float TrackRoad::heading(float station) const {
    float s = clampStation(station);
    const Start& st = pieceAt(s);
    float h = st.radius == 0.0f ? st.heading : st.heading + st.sign * (s - st.station) / st.radius;
    return h / kDeg;
}

Vector3 TrackRoad::forward(float station) const {
    float h = heading(station) * kDeg;
    return {std::sin(h), 0.0f, std::cos(h)};
}

Vector3 TrackRoad::right(float station) const {
    float h = heading(station) * kDeg;
    return {std::cos(h), 0.0f, -std::sin(h)};
}

Vector3 TrackRoad::point(float station, float lateral) const { return centre(station) + right(station) * lateral; }

float TrackRoad::curvature(float station) const {
    const Start& st = pieceAt(clampStation(station));
    return st.radius == 0.0f ? 0.0f : st.sign / st.radius;
}

// Cubic Hermite between knots with the slopes chosen in layProfile.
float TrackRoad::baseHeight(float station) const {
    float s = clampStation(station);
    auto it = std::upper_bound(knots_.begin(), knots_.end(), s,
                               [](float v, const TrackData::Knot& k) { return v < k.station; });
    std::size_t i = it == knots_.begin() ? 0 : static_cast<std::size_t>(it - knots_.begin()) - 1;
    if (i + 1 >= knots_.size()) return knots_.back().height;
    const TrackData::Knot &a = knots_[i], &b = knots_[i + 1];
    float span = b.station - a.station, t = (s - a.station) / span;
    float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * a.height + (t3 - 2 * t2 + t) * span * slopes_[i] + (-2 * t3 + 3 * t2) * b.height +
           (t3 - t2) * span * slopes_[i + 1];
}

int TrackRoad::jumpAt(float station) const {
    for (std::size_t i = 0; i < jumps_.size(); ++i)
        if (station >= jumps_[i].at && station <= jumps_[i].end()) return static_cast<int>(i);
    return -1;
}

float TrackRoad::height(float station) const {
    float s = clampStation(station);
    float h = baseHeight(s);
    int j = jumpAt(s);
    if (j < 0) return h;
    const TrackData::Jump& jump = jumps_[j];
    float u = s - jump.at;
    if (u <= jump.rampLength) return h + jump.height * rampShape(u / jump.rampLength);
    return h + jump.height * landingShape((u - jump.rampLength) / jump.landingLength);
}

float TrackRoad::segmentDistance2(int i, float x, float z, float& station, float& height) const {
    const Point &a = points_[i], &b = points_[i + 1];
    float dx = b.x - a.x, dz = b.z - a.z;
    float len2 = dx * dx + dz * dz;
    float t = len2 > 0 ? ((x - a.x) * dx + (z - a.z) * dz) / len2 : 0.0f;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    float px = a.x + dx * t - x, pz = a.z + dz * t - z;
    station = a.station + (b.station - a.station) * t;
    height = a.height + (b.height - a.height) * t;
    return px * px + pz * pz;
}

// The nearest point decides the distance; the height is a weighted mean over every road point within a
// short band beyond it, so the land stays continuous where the nearest point jumps (the inside of a tight
// turn, two parts of the road side by side). Weights fall to zero at the band's edge.
TrackRoad::Nearest TrackRoad::nearest(float x, float z, float maxDistance) const {
    sample();
    if (cellStart_.empty()) indexCells();
    Nearest out;
    int cx0 = std::max(0, static_cast<int>(std::floor((x - maxDistance - min_.x) / cellSize_)));
    int cx1 = std::min(cellsX_ - 1, static_cast<int>(std::floor((x + maxDistance - min_.x) / cellSize_)));
    int cz0 = std::max(0, static_cast<int>(std::floor((z - maxDistance - min_.z) / cellSize_)));
    int cz1 = std::min(cellsZ_ - 1, static_cast<int>(std::floor((z + maxDistance - min_.z) / cellSize_)));
    if (cx0 > cx1 || cz0 > cz1) return out;
    float best2 = maxDistance * maxDistance;
    for (int cz = cz0; cz <= cz1; ++cz)
        for (int cx = cx0; cx <= cx1; ++cx) {
            int c = cz * cellsX_ + cx;
            for (int k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
                float st, h;
                float d2 = segmentDistance2(cellItems_[k], x, z, st, h);
                if (d2 <= best2) best2 = d2, out.found = true, out.station = st, out.height = h;
            }
        }
    if (!out.found) return out;
    out.distance = std::sqrt(best2);
    // Second pass for the smoothed height, over the cells the band reaches.
    float reach = out.distance + kHeightBand;
    cx0 = std::max(0, static_cast<int>(std::floor((x - reach - min_.x) / cellSize_)));
    cx1 = std::min(cellsX_ - 1, static_cast<int>(std::floor((x + reach - min_.x) / cellSize_)));
    cz0 = std::max(0, static_cast<int>(std::floor((z - reach - min_.z) / cellSize_)));
    cz1 = std::min(cellsZ_ - 1, static_cast<int>(std::floor((z + reach - min_.z) / cellSize_)));
    float sum = 0, weights = 0;
    for (int cz = cz0; cz <= cz1; ++cz)
        for (int cx = cx0; cx <= cx1; ++cx) {
            int c = cz * cellsX_ + cx;
            for (int k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
                float st, h;
                float d = std::sqrt(segmentDistance2(cellItems_[k], x, z, st, h));
                float w = 1.0f - (d - out.distance) / kHeightBand;
                if (w <= 0) continue;
                sum += w * w * h;
                weights += w * w;
            }
        }
    if (weights > 0) out.height = sum / weights;
    return out;
}

// The box is laid along the chord between the two ends and made big enough for both edges of every cross
// section in between, plus the margin all round.
TrackBox TrackRoad::cover(float from, float to, float margin, float height) const {
    Vector3 a = centre(from), b = centre(to);
    Vector3 chord{b.x - a.x, 0.0f, b.z - a.z};
    float len = chord.magnitude();
    Vector3 dir = len > 1e-3f ? chord / len : forward(from);
    Vector3 across{dir.z, 0.0f, -dir.x};
    float alongLo = 0, alongHi = 0, sideLo = 0, sideHi = 0;
    float floor = std::min(a.y, b.y);
    const float half = width_ * 0.5f;
    for (float s = from;; s = std::min(s + 1.0f, to)) {
        // One centre and one sideways direction per section serve both edges and the floor.
        const Vector3 c = centre(s), r = right(s);
        for (float lateral : {-half, half}) {
            Vector3 d = (c + r * lateral) - a;
            float along = Vector3::Dot(d, dir), side = Vector3::Dot(d, across);
            alongLo = std::min(alongLo, along), alongHi = std::max(alongHi, along);
            sideLo = std::min(sideLo, side), sideHi = std::max(sideHi, side);
        }
        floor = std::min(floor, c.y);
        if (s >= to) break;
    }
    TrackBox box;
    box.center = Vector3{a.x, 0.0f, a.z} + dir * ((alongLo + alongHi) * 0.5f) + across * ((sideLo + sideHi) * 0.5f);
    box.center.y = floor - 1.0f + (height + 1.0f) * 0.5f;
    box.heading = std::atan2(dir.x, dir.z) / kDeg;
    box.size = {sideHi - sideLo + 2.0f * margin, height + 1.0f, alongHi - alongLo + 2.0f * margin};
    return box;
}

TrackBox TrackRoad::gate(float station, float width, float height, float depth) const {
    Vector3 c = centre(station);
    TrackBox box;
    box.center = {c.x, c.y + height * 0.5f - 1.0f, c.z};
    box.heading = this->heading(station);
    box.size = {width, height, depth};
    return box;
}
