/*
 * Drives complete races without a window and checks that a recorded race, sent through its file's
 * bytes and played back, ends in bit-identical results. A recorded run yields a replay,
 * throughBytes encodes and decodes it, play rebuilds the race options from the decoded file, and
 * expectSameRace compares the two outcomes. Further tests show that recording and charting leave a
 * race untouched and that a shortened recording is reported. The last test takes the chart of a
 * race, checks its samples against the track and the clock, and parses its SVG with a small
 * well-formedness checker.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "app/RaceRunner.hpp"
#include "bike/BikeCamera.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/sdk/SdkRuntime.hpp"
#include "platform/sdk/SdkSettings.hpp"
#include "replay/RaceChart.hpp"
#include "replay/HeadlessRaces.hpp"
#include "state/GameConstants.hpp"

namespace {

// Whole headless races, each in a fresh engine and game state, recorded and then played back.
class ReplayRaceTest : public HeadlessRaces {
protected:
    ReplayRaceTest() : HeadlessRaces("replay") {}

    /// The recording as it comes back from its file's bytes.
    static ReplayFile throughBytes(const ReplayFile& f) {
        // decode gives either an Error or a ReplayFile. On an error the reason is reported as a
        // failure and an empty file is returned, so the caller keeps running instead of reading a
        // missing value.
        auto d = ReplayFile::decode(f.encode());
        if (auto* e = std::get_if<ReplayFile::Error>(&d)) ADD_FAILURE() << e->reason;
        auto* g = std::get_if<ReplayFile>(&d);
        return g ? *g : ReplayFile{};
    }
    static RaceRunner::Result play(const ReplayFile& f) {
        // The start conditions all come from the file, so a field lost in encoding shows up as a
        // different race.
        RaceRunner::Options o;
        o.mode = f.mode;
        o.level = f.level;
        o.bike = f.bike;
        o.rider = f.rider;
        o.seed = f.seed;
        o.playerName = f.playerName;
        // The options only point at the file. That holds here because race(o) finishes before play
        // returns and f goes out of scope.
        o.playback = &f;
        return race(o);
    }
    // Times and progress are compared by bit pattern, not by closeness: a drift in the last bit
    // already means that the playback took another path. It also tells 0.0 from -0.0, which ==
    // would treat as equal.
    static void expectSameRace(const RaceRunner::Result& a, const RaceRunner::Result& b) {
        EXPECT_EQ(a.decided, b.decided);
        EXPECT_EQ(a.won, b.won);
        EXPECT_EQ(a.place, b.place);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a.decidedAt), std::bit_cast<std::uint64_t>(b.decidedAt));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a.simulatedSeconds), std::bit_cast<std::uint64_t>(b.simulatedSeconds));
        // The sizes must match before the loop indexes both lists with the same i. A failed
        // assertion here leaves this helper only; the calling test goes on.
        ASSERT_EQ(a.standings.size(), b.standings.size());
        for (std::size_t i = 0; i < a.standings.size(); ++i) {
            EXPECT_EQ(a.standings[i].name, b.standings[i].name);
            EXPECT_EQ(a.standings[i].time, b.standings[i].time);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(a.standings[i].seconds), std::bit_cast<std::uint32_t>(b.standings[i].seconds));
        }
        ASSERT_EQ(a.opponents.size(), b.opponents.size());
        for (std::size_t i = 0; i < a.opponents.size(); ++i)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(a.opponents[i].progress), std::bit_cast<std::uint32_t>(b.opponents[i].progress));
    }
};

TEST_F(ReplayRaceTest, WonLostAndResetRacesPlayBackToTheSameStandingsAndTimes) {
    struct Case {
        const char* name;
        RaceRunner::Options options;
        bool won;
        long resetAt;  // frame at which the rider asks for a reset, or -1
    };
    // The three cases cover each outcome and a rider's reset. 40 * 60 is frame 2400, which is 40 s
    // into the race at 60 frames a second.
    std::vector<Case> cases = {
        {"a won race", autopilot(1, 1), true, -1},
        {"a lost race", autopilot(2, 16, 3), false, -1},
        {"a race with a reset", autopilot(2, 3, 5), true, 40 * 60},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceRunner::Options o = c.options;
        o.record = true;
        if (c.resetAt >= 0)
            o.beforeFrame = [at = c.resetAt](long frame) {
                // The camera is looked up at the moment of the reset, when the race's scene
                // exists. The equality test makes the request on a single frame.
                if (frame == at) eng::Object::FindObjectOfType<BikeCamera>()->RestBike();
            };
        RaceRunner::Result recorded = race(o);
        ASSERT_TRUE(recorded.decided);
        EXPECT_EQ(recorded.won, c.won);
        ASSERT_TRUE(recorded.replay);
        if (c.resetAt >= 0) {
            // The reset has to be among the recorded inputs, because play sets no beforeFrame
            // hook: in the playback it can come from nowhere else.
            EXPECT_TRUE(std::any_of(recorded.replay->inputs.begin(), recorded.replay->inputs.end(),
                                    [](const BikeInputs& in) { return in.reset; }));
        }
        const ReplayFile file = throughBytes(*recorded.replay);
        // The fingerprint handed in is the file's own, so what is really compared here is the
        // version.
        EXPECT_FALSE(file.incompatibility(MUDSNOW_VERSION, file.dataFingerprint));
        RaceRunner::Result played = play(file);
        expectSameRace(recorded, played);
        EXPECT_FALSE(played.playbackRanOut);
        // Besides the two live results, the playback is also held against what the file itself
        // says about the race; an empty text means no difference.
        EXPECT_EQ(RaceRunner::differences(file, played), "");
    }
}

TEST_F(ReplayRaceTest, RecordingAndChartingChangeNothingInTheRace) {
    // Both runs use the same options apart from the two switches, so a difference can only come
    // from recording or charting.
    RaceRunner::Result plain = race(autopilot(1, 8));
    RaceRunner::Options o = autopilot(1, 8);
    o.record = o.chart = true;
    RaceRunner::Result watched = race(o);
    expectSameRace(plain, watched);
}

TEST_F(ReplayRaceTest, APlaybackThatOutrunsItsRecordingSaysSo) {
    RaceRunner::Options o = autopilot(1, 1);
    o.record = true;
    RaceRunner::Result recorded = race(o);
    ASSERT_TRUE(recorded.replay);
    // Works on a copy, cut to half its frames and a third of its inputs: 3000 of each would become
    // 1500 and 1000. The playback then needs inputs that the file no longer has.
    ReplayFile cut = *recorded.replay;
    cut.frames.resize(cut.frames.size() / 2);
    cut.inputs.resize(cut.inputs.size() / 3);
    cut.raceSeconds = 0;
    cut.checkpointTimes.clear();
    RaceRunner::Result played = play(throughBytes(cut));
    EXPECT_TRUE(played.playbackRanOut);
    EXPECT_NE(RaceRunner::differences(cut, played).find("past the end of its recording"), std::string::npos);
}

// Just enough XML to know the chart is well formed: every tag closes in order, attributes are quoted, no
// stray markup characters in text.
bool wellFormed(const std::string& s, std::string& why) {
    // Names of the elements still open, innermost last.
    std::vector<std::string> open;
    std::size_t i = 0;
    // The prolog is jumped over because the tag pattern wants a letter or a slash after "<" and
    // would reject "<?".
    if (s.rfind("<?xml", 0) == 0) i = s.find("?>") + 2;
    // Group 1 is the slash of a closing tag, 2 the name, 3 the attributes and 4 the slash of a
    // self-closing tag. For <g class="racer"> groups 1 and 4 are empty and 2 is "g".
    static const std::regex tag(R"(<(/?)([A-Za-z][\w:-]*)((?:\s+[\w:-]+="[^"<]*")*)\s*(/?)>)");
    while (i < s.size()) {
        std::size_t lt = s.find('<', i);
        std::string text = s.substr(i, (lt == std::string::npos ? s.size() : lt) - i);
        // An ampersand must begin one of the five named entities; a numeric reference such as
        // &#38; is refused as well.
        for (std::size_t a = text.find('&'); a != std::string::npos; a = text.find('&', a + 1))
            if (!std::regex_search(text.substr(a), std::regex("^&(amp|lt|gt|quot|apos);"))) return why = "stray &", false;
        // The comma expression stores the reason in why and returns false.
        if (text.find('>') != std::string::npos) return why = "stray >", false;
        if (lt == std::string::npos) break;
        // A tag runs to the first ">", so an unescaped one inside an attribute value cuts it short
        // and the pattern below fails.
        std::size_t gt = s.find('>', lt);
        if (gt == std::string::npos) return why = "unclosed tag", false;
        std::smatch m;
        std::string t = s.substr(lt, gt - lt + 1);
        for (std::size_t a = t.find('&'); a != std::string::npos; a = t.find('&', a + 1))
            if (!std::regex_search(t.substr(a), std::regex("^&(amp|lt|gt|quot|apos);"))) return why = "stray & in a tag", false;
        if (!std::regex_match(t, m, tag)) return why = "bad tag " + t.substr(0, 80), false;
        if (m[1] == "/") {
            // A closing tag has to name the innermost open element: in <a><b></a> the last open
            // name is b, so </a> is a mismatch.
            if (open.empty() || open.back() != m[2]) return why = "mismatched </" + m[2].str() + ">", false;
            open.pop_back();
        } else if (m[4] != "/") {
            // Self-closing tags never get here, as they have nothing left to close.
            open.push_back(m[2]);
        }
        i = gt + 1;
    }
    if (!open.empty()) return why = "<" + open.back() + "> never closed", false;
    return true;
}

TEST_F(ReplayRaceTest, TheChartIsValidSvgWithAPointASecondPerRacerInsideTheTrack) {
    RaceRunner::Options o = autopilot(1, 1);
    o.chart = true;
    RaceRunner::Result r = race(o);
    ASSERT_TRUE(r.chart);
    const RaceChart& chart = *r.chart;
    const ChartTrack& t = chart.track;
    EXPECT_GT(t.maxX - t.minX, 100.0f);
    EXPECT_GT(t.maxZ - t.minZ, 100.0f);
    EXPECT_FALSE(t.road.empty());
    EXPECT_FALSE(t.checkpoints.empty());
    ASSERT_EQ(chart.racers.size(), 5u);
    EXPECT_TRUE(chart.racers[0].player);
    // A race of 83.4 s has samples at 0, 1, ... 83, which is 84 points, or floor + 1. One fewer is
    // accepted for a race that ends before its last sample is taken.
    const auto seconds = static_cast<std::size_t>(std::floor(r.simulatedSeconds));
    for (const ChartRacer& racer : chart.racers) {
        SCOPED_TRACE(racer.name);
        // This is an assertion because the loop over places further down reads points[k] for each
        // k below seconds.
        ASSERT_GE(racer.points.size(), seconds);
        ASSERT_LE(racer.points.size(), seconds + 1);
        for (std::size_t k = 0; k < racer.points.size(); ++k) {
            const ChartPoint& p = racer.points[k];
            EXPECT_NEAR(p.t, double(k), 1.0 / 60 + 1e-6);  // sampled at the first frame past each second
            EXPECT_TRUE(p.x >= t.minX && p.x <= t.maxX && p.z >= t.minZ && p.z <= t.maxZ) << p.x << "," << p.z;
            EXPECT_TRUE(p.place >= 1 && p.place <= 5);
        }
    }
    // The winner holds first place at the end; the places of a moment are all different.
    EXPECT_EQ(chart.racers[0].points.back().place, 1);
    for (std::size_t k = 0; k < seconds; ++k) {
        // Five different values, each already known to lie in 1..5, mean that each place is held
        // exactly once.
        std::set<int> places;
        for (const ChartRacer& racer : chart.racers) places.insert(racer.points[k].place);
        EXPECT_EQ(places.size(), 5u) << "at " << k << " s";
    }

    RaceChart named = chart;
    // Puts the characters that XML reserves, and a control character, into a name that ends up in
    // the SVG.
    named.racers[1].name = "A&B <C> \"D\"\x01";
    const std::string svg = named.svg();
    std::string why;
    EXPECT_TRUE(wellFormed(svg, why)) << why;
    auto count = [&](const std::string& needle) {
        std::size_t n = 0;
        for (std::size_t at = svg.find(needle); at != std::string::npos; at = svg.find(needle, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("<g class=\"racer\""), 5u);
    EXPECT_EQ(count("<g class=\"checkpoint\""), t.checkpoints.size());
    // Each sample is drawn as one circle, so the circles must add up to the points of all racers.
    std::size_t points = 0;
    for (const ChartRacer& racer : chart.racers) points += racer.points.size();
    EXPECT_EQ(count("<circle class=\"point\""), points);
    EXPECT_EQ(count("<g class=\"places\""), 5u);
    EXPECT_NE(svg.find("A&amp;B &lt;C&gt; &quot;D&quot;"), std::string::npos);

    std::ofstream(dir / "file") << "x";  // a file where a folder should be stops everyone
    auto why2 = chart.save(dir / "file" / "chart.svg");
    // save returns a message on failure, which must exist before it is read.
    ASSERT_TRUE(why2);
    EXPECT_NE(why2->find("cannot write the chart to " + (dir / "file" / "chart.svg").string()), std::string::npos);
}

}  // namespace
