// The sixteen track files as courses: a continuous road whose turns, slopes and width a simple AI can
// drive, lengths that grow with the level and fit the time limits, jumps, brake zones before the sharp
// turns, triggers across the road and ponds beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "TrackDesign.hpp"
#include "platform/math/Mathf.hpp"
#include "scenes/TrackRoad.hpp"

using eng::Mathf;
using eng::Vector3;
using trackdesign::tracks;

namespace {

constexpr float kSharp = 60.0f;  // turns tighter than this need a brake zone before them

float flatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Turn radius at a station from the road's own points 2 m either side (infinite on a straight).
float radiusAt(const TrackRoad& road, float s) {
    Vector3 a = road.centre(s - 2), b = road.centre(s), c = road.centre(s + 2);
    float ab = flatDistance(a, b), bc = flatDistance(b, c), ca = flatDistance(c, a);
    float cross = std::fabs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x));
    return cross < 1e-4f ? INFINITY : ab * bc * ca / (2.0f * cross);
}

bool inJump(const TrackData& t, float s) {
    for (const auto& j : t.jumps)
        if (s >= j.at - 1 && s <= j.end() + 1) return true;
    return false;
}

}  // namespace

TEST(TrackFiles, EveryTrackIsADistinctCourse) {
    std::set<std::string> names;
    std::set<std::pair<int, int>> ends;
    for (const TrackData& t : tracks()) {
        TrackRoad road(t);
        names.insert(t.name);
        Vector3 end = road.centre(road.length());
        ends.insert({static_cast<int>(end.x), static_cast<int>(end.z)});
    }
    EXPECT_EQ(names.size(), 16u);
    EXPECT_EQ(ends.size(), 16u);  // sixteen different layouts end in sixteen different places
}

TEST(TrackFiles, RoadIsContinuousFromTheStartToPastTheFinish) {
    for (const TrackData& t : tracks()) {
        SCOPED_TRACE(t.file);
        TrackRoad road(t);
        EXPECT_GT(road.length(), t.finish.at.front() + t.waypoints.opponentRunOut);
        for (float s = 0; s + 1 <= road.length(); s += 1.0f) {
            Vector3 a = road.centre(s), b = road.centre(s + 1);
            float step = Vector3::Distance(a, b);
            ASSERT_GT(step, 0.99f) << "at " << s;
            // A metre along the road is barely more than a metre away, even up a kicker: no gaps, no steps.
            ASSERT_LT(step, 1.07f) << "at " << s;
            // No kinks: the heading turns at most as fast as the tightest allowed turn.
            ASSERT_LT(std::fabs(Mathf::DeltaAngle(road.heading(s), road.heading(s + 1))), Mathf::Rad2Deg / 24.9f) << "at " << s;
        }
    }
}

TEST(TrackFiles, TurnsAreWideEnoughAndTheSharpOnesHaveABrakeZoneBefore) {
    for (const TrackData& t : tracks()) {
        SCOPED_TRACE(t.file);
        TrackRoad road(t);
        float sharpFrom = -1, turned = 0;
        for (float s = 2; s + 2 <= road.length(); s += 1.0f) {
            float r = radiusAt(road, s);
            ASSERT_GT(r, 24.5f) << "at " << s;
            bool sharp = r < kSharp;
            if (sharp && sharpFrom < 0) sharpFrom = s, turned = 0;
            if (sharp) turned += std::fabs(Mathf::DeltaAngle(road.heading(s), road.heading(s + 1)));
            if (sharp || sharpFrom < 0) continue;
            // A sharp stretch just ended: if it turned the car round by a fair amount, some zone must
            // start well before it and still hold the car as it enters.
            if (turned >= 30.0f) {
                bool braked = false;
                for (const auto& z : t.brakeZones) braked = braked || (z.from <= sharpFrom - 15 && z.to >= sharpFrom + 5);
                EXPECT_TRUE(braked) << "sharp turn from " << sharpFrom << " to " << s;
            }
            sharpFrom = -1;
        }
        for (const auto& z : t.brakeZones) {
            EXPECT_GE(z.targetSpeed, 30.0f);
            EXPECT_LE(z.targetSpeed, 80.0f);
        }
    }
}

TEST(TrackFiles, SlopesAreGentleAndEveryTrackHasAJump) {
    for (const TrackData& t : tracks()) {
        SCOPED_TRACE(t.file);
        TrackRoad road(t);
        ASSERT_GE(t.jumps.size(), 1u);
        float steepest = 0;
        for (float s = 0; s + 1 <= road.length(); s += 1.0f)
            if (!inJump(t, s)) steepest = std::max(steepest, std::fabs(road.height(s + 1) - road.height(s)));
        EXPECT_LE(steepest, 0.12f);
        for (const auto& j : t.jumps) {
            float lip = j.at + j.rampLength;
            // A kicker: the road stands up at the lip, steeper than any slope of the road itself, and
            // then falls away.
            EXPECT_GT(road.height(lip) - road.baseHeight(lip), 0.9f);
            EXPECT_GT(road.height(lip) - road.height(lip - 1), 0.15f);
            EXPECT_LT(road.height(lip + 2) - road.height(lip), 0.0f);
            EXPECT_NEAR(road.height(j.end() + 1), road.baseHeight(j.end() + 1), 1e-3f);
        }
    }
}

TEST(TrackFiles, RoadIsAsWideAsACarNeedsAndNeverRunsAlongsideItself) {
    for (const TrackData& t : tracks()) {
        SCOPED_TRACE(t.file);
        EXPECT_GE(t.roadWidth, 10.0f);
        EXPECT_LE(t.roadWidth, 14.0f);
        TrackRoad road(t);
        // Parts of the road 250 m apart along it are at least 60 m apart on the ground, so an opponent
        // never takes a waypoint of another part for its next one.
        float closest = INFINITY;
        for (float a = 0; a < road.length(); a += 5.0f)
            for (float b = a + 250.0f; b < road.length(); b += 5.0f) closest = std::min(closest, flatDistance(road.centre(a), road.centre(b)));
        EXPECT_GE(closest, 60.0f);
    }
}

// Lengths grow with the track index, which is the level in snow mode and in muddy mode too but for
// levels 2 and 7 (the muddy table swaps tracks 1 and 6, both 230 s levels).
TEST(TrackFiles, LengthsGrowWithTheLevelAndFitTheTimeLimits) {
    for (int i = 1; i < 16; ++i) EXPECT_GT(tracks()[i].raceDistance(), tracks()[i - 1].raceDistance()) << "track " << i;
    const float pace = trackdesign::kGoodRiderKmh / 3.6f;
    for (int mode : {1, 2}) {
        auto levels = trackdesign::levels(mode);
        for (int level = 1; level <= 16; ++level) {
            const TrackData& t = tracks()[levels[level - 1].track];
            float share = t.raceDistance() / pace / levels[level - 1].timeLimit;
            EXPECT_GE(share, trackdesign::kFastestShare) << "mode " << mode << " level " << level << " on " << t.file;
            EXPECT_LE(share, trackdesign::kSlowestShare) << "mode " << mode << " level " << level << " on " << t.file;
        }
    }
}

TEST(TrackFiles, BrakeZonesHoldOnlyTheirOwnStretchOfRoad) {
    for (const TrackData& t : tracks()) {
        SCOPED_TRACE(t.file);
        TrackRoad road(t);
        std::vector<TrackBox> boxes;
        for (const auto& z : t.brakeZones) {
            TrackBox box = road.cover(z.from, z.to, t.brakeZoneMargin, 8.0f);
            // The whole stretch, edge to edge, is inside its zone.
            for (float s = z.from; s <= z.to; s += 2.0f) {
                EXPECT_TRUE(box.containsFlat(road.point(s, -t.roadWidth * 0.5f))) << z.from;
                EXPECT_TRUE(box.containsFlat(road.point(s, t.roadWidth * 0.5f))) << z.from;
            }
            for (float s = 0; s < road.length(); s += 2.0f) {
                bool other = s < z.from - 40 || s > z.to + 40;
                EXPECT_FALSE(other && box.containsFlat(road.centre(s))) << "zone " << z.from << " holds " << s;
            }
            for (const TrackBox& other : boxes) EXPECT_FALSE(box.overlapsFlat(other)) << "zone " << z.from;
            boxes.push_back(box);
        }
    }
}

TEST(TrackFiles, GatesSpanTheRoadBetweenTheStartAndTheFinish) {
    for (const TrackData& t : tracks()) {
        SCOPED_TRACE(t.file);
        TrackRoad road(t);
        EXPECT_GE(t.markers.at.size(), 3u);
        EXPECT_GE(t.checkpoints.at.size(), 5u);
        for (const TrackData::Gates* g : {&t.finish, &t.markers, &t.checkpoints})
            for (float s : g->at) {
                TrackBox box = road.gate(s, g->width, g->height, g->depth);
                // Wider than the road by a car's width either side, and reaching from below it to well above.
                EXPECT_TRUE(box.containsFlat(road.point(s, -t.roadWidth * 0.5f - 2.0f))) << s;
                EXPECT_TRUE(box.containsFlat(road.point(s, t.roadWidth * 0.5f + 2.0f))) << s;
                EXPECT_LT(box.center.y - box.size.y * 0.5f, road.height(s));
                EXPECT_GT(box.center.y + box.size.y * 0.5f, road.height(s) + 4.0f);
            }
    }
}

TEST(TrackFiles, PondsLieBesideTheRoadNeverOnIt) {
    int tracksWithPonds = 0;
    for (const TrackData& t : tracks()) {
        SCOPED_TRACE(t.file);
        TrackRoad road(t);
        tracksWithPonds += t.deadlyZones.empty() ? 0 : 1;
        for (const auto& d : t.deadlyZones) {
            Vector3 c = road.point(d.at, d.offset);
            TrackRoad::Nearest n = road.nearest(c.x, c.z, 500.0f);
            ASSERT_TRUE(n.found);
            // The pond's dip ends before the road's verge begins, everywhere along the road.
            EXPECT_GT(n.distance - d.radius * 1.4f, t.roadWidth * 0.5f + t.terrain.verge + 2.0f) << d.at;
        }
    }
    EXPECT_GE(tracksWithPonds, 4);
    EXPECT_LT(tracksWithPonds, 16);
}
