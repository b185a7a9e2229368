/*
 * Checks the replay format by encoding a replay, sometimes spoiling it, and decoding it again.
 * Most tests start from sample(), which is valid as it stands, so a refusal comes from the one
 * thing a test changed. Results pass through decoded() where success is expected and through
 * refusal() where the reason for an error matters. The last tests work on real files in temporary
 * folders named after the process, so that test processes running side by side do not meet.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <filesystem>
#include <limits>

#include "replay/ReplayFile.hpp"

namespace {

// A small replay with every kind of input entry: repeats, the throttle's coded values and a free one,
// steering steps either way, a sign change, a reset.
ReplayFile sample() {
    ReplayFile f;
    f.gameVersion = "1.2.3";
    f.dataFingerprint = 0x1234567890abcdefull;
    f.seed = 99;
    f.mode = 2;
    f.level = 16;
    f.bike = 10;
    f.rider = 3;
    f.autopilot = true;
    f.playerName = "Ana <&> \"B\"";
    // These 300 frames alone last five seconds. The frames must yield enough physics steps for the
    // 240 inputs below, or decoding refuses the replay; keep that in mind when shortening either.
    // The two odd lengths that follow are not the common 1/60.
    f.frames.assign(300, 1.0 / 60.0);
    f.frames.push_back(0.0181);
    f.frames.push_back(1.0 / 3.0);
    // The window's frames, in whole grains of time.
    for (int i = 0; i < 40; ++i) f.frames.push_back(double(700 + (i * 373) % 900) * ReplayFile::kFrameGrain);
    f.clockStart = 37.0 + 1.0 / 256;
    for (int i = 0; i < 240; ++i) {
        BikeInputs in;
        // Steps 0 to 49 give 0, 50 to 99 give 1 and 100 to 119 give -1; after that the value runs
        // through seven steps from 0.37 to 0.376, so it changes at every step.
        in.accel = i < 50 ? 0.0f : i < 100 ? 1.0f : i < 120 ? -1.0f : 0.37f + 0.001f * float(i % 7);
        // Zero for 30 steps, then a sine: about 0.14 at step 30, 0.04 at step 31 and -0.06 at step
        // 32, which is the first change of sign.
        in.steer = i < 30 ? 0.0f : std::sin(float(i) * 0.1f);
        in.brake = i % 40 == 3;
        in.shift = i > 200;
        in.touch = i > 10;
        in.reset = i == 150;
        // The heading matters only on the step that resets, and the round-trip test compares it
        // only there.
        in.resetHeading = in.reset ? 271.5f : 0.0f;
        f.inputs.push_back(in);
    }
    f.outcome = ReplayFile::Outcome::Won;
    f.place = 1;
    f.raceSeconds = 4.5;
    f.standings = {{"Ana", "0:04", 4.25f, true}, {"Yuki", "0:05", 5.0f, false}};
    f.checkpointTimes = {1.0, 2.5};
    // Headings on both sides of north and positions far from the origin, with negative ones among
    // them.
    f.ghost = {{1, 2, 3, 10}, {4.05f, 2, 3.5f, 359}, {-800, 40, 900, 0.5f}};
    return f;
}

// A refusal is reported as a failure without stopping, and an empty replay is returned, so callers
// must check sizes before they index.
ReplayFile decoded(const ReplayFile::Decoded& d) {
    if (auto* e = std::get_if<ReplayFile::Error>(&d)) ADD_FAILURE() << e->reason;
    auto* f = std::get_if<ReplayFile>(&d);
    return f ? *f : ReplayFile{};
}

// An empty text means that the replay was accepted.
std::string refusal(const ReplayFile::Decoded& d) {
    auto* e = std::get_if<ReplayFile::Error>(&d);
    return e ? e->reason : "";
}

TEST(ReplayFileTest, EverythingComesBackExactly) {
    const ReplayFile f = sample();
    const ReplayFile g = decoded(ReplayFile::decode(f.encode()));
    EXPECT_EQ(g.gameVersion, f.gameVersion);
    EXPECT_EQ(g.dataFingerprint, f.dataFingerprint);
    EXPECT_EQ(g.seed, 99u);
    EXPECT_EQ(std::tie(g.mode, g.level, g.bike, g.rider, g.autopilot), std::tie(f.mode, f.level, f.bike, f.rider, f.autopilot));
    EXPECT_EQ(g.playerName, f.playerName);
    EXPECT_EQ(g.clockStart, f.clockStart);
    ASSERT_EQ(g.frames.size(), f.frames.size());
    // Compared as bits, because playback must repeat the race exactly and a rounded frame length
    // would not do.
    for (std::size_t i = 0; i < f.frames.size(); ++i) EXPECT_EQ(std::bit_cast<std::uint64_t>(g.frames[i]), std::bit_cast<std::uint64_t>(f.frames[i]));
    ASSERT_EQ(g.inputs.size(), f.inputs.size());
    for (std::size_t i = 0; i < f.inputs.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(g.inputs[i].accel), std::bit_cast<std::uint32_t>(f.inputs[i].accel));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(g.inputs[i].steer), std::bit_cast<std::uint32_t>(f.inputs[i].steer));
        EXPECT_EQ(g.inputs[i].brake, f.inputs[i].brake);
        EXPECT_EQ(g.inputs[i].shift, f.inputs[i].shift);
        EXPECT_EQ(g.inputs[i].touch, f.inputs[i].touch);
        EXPECT_EQ(g.inputs[i].reset, f.inputs[i].reset);
        if (f.inputs[i].reset) {
            EXPECT_EQ(g.inputs[i].resetHeading, f.inputs[i].resetHeading);
        }
    }
    EXPECT_EQ(g.outcome, ReplayFile::Outcome::Won);
    EXPECT_EQ(g.place, 1);
    EXPECT_EQ(g.raceSeconds, 4.5);
    EXPECT_EQ(g.standings, f.standings);
    EXPECT_EQ(g.checkpointTimes, f.checkpointTimes);
    ASSERT_EQ(g.ghost.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The ghost's path is only shown, so it may come back slightly rounded, unlike the frames
        // and inputs.
        EXPECT_NEAR(g.ghost[i].x, f.ghost[i].x, 0.06f);
        EXPECT_NEAR(g.ghost[i].y, f.ghost[i].y, 0.06f);
        EXPECT_NEAR(g.ghost[i].z, f.ghost[i].z, 0.06f);
        // The remainder folds the difference into half a turn either way: 359.98 read back as 0
        // differs by 0.02 degrees, not by almost 360.
        EXPECT_NEAR(std::remainder(g.ghost[i].heading - f.ghost[i].heading, 360.0f), 0.0f, 0.1f);
    }
}

// A minute in the window: every frame a different length, as a real machine gives them, in two bytes or less.
TEST(ReplayFileTest, AMinuteOfFramesOfVaryingLengthIsSmall) {
    ReplayFile f;
    f.gameVersion = MUDSNOW_VERSION;
    std::uint32_t x = 1;
    for (int i = 0; i < 3600; ++i) {
        // Unsigned arithmetic wraps round, so this gives the same scattered sequence on every run.
        // The frames below are 600 to 1999 grains long.
        x = x * 1664525u + 1013904223u;
        f.frames.push_back(double(600 + x % 1400) * ReplayFile::kFrameGrain);  // 9 to 30 ms
    }
    const std::size_t bytes = f.encode().size();
    // Two bytes for each of the 3600 frames is 7200, and 200 more are allowed for everything else
    // in the file.
    EXPECT_LT(bytes, 2 * 3600u + 200) << bytes;
    EXPECT_EQ(decoded(ReplayFile::decode(f.encode())).frames, f.frames);
}

TEST(ReplayFileTest, ForeignDamagedAndTruncatedFilesAreRefusedWithTheReason) {
    const std::vector<std::uint8_t> good = sample().encode();
    // The untouched bytes must pass first, or the refusals below would prove nothing.
    EXPECT_TRUE(refusal(ReplayFile::decode(good)).empty());

    EXPECT_NE(refusal(ReplayFile::decode({})).find("not a mudsnow replay"), std::string::npos);
    const std::string png = "\x89PNG\r\n\x1a\n....";
    EXPECT_NE(refusal(ReplayFile::decode(std::vector<std::uint8_t>(png.begin(), png.end()))).find("not a mudsnow replay"),
              std::string::npos);

    // Every cut of the file is refused, never read past its end.
    for (std::size_t n = 0; n < good.size(); ++n) {
        std::string why = refusal(ReplayFile::decode(std::span(good).first(n)));
        ASSERT_FALSE(why.empty()) << "cut at " << n;
        // Shorter cuts may give another reason, as the empty file above does; from 14 bytes on the
        // file must be recognised and called truncated.
        if (n >= 14) {
            EXPECT_NE(why.find("truncated"), std::string::npos) << why;
        }
    }
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_NE(refusal(ReplayFile::decode(longer)).find("past the end"), std::string::npos);

    // Any changed byte is caught: by the header's checks or the checksum.
    for (std::size_t i = 0; i < good.size(); i += 7) {
        std::vector<std::uint8_t> bad = good;
        bad[i] ^= 0x20;
        EXPECT_FALSE(refusal(ReplayFile::decode(bad)).empty()) << "byte " << i;
    }
    std::vector<std::uint8_t> newer = good;
    // The checksum is not renewed, so the format number has to be judged before it; otherwise a
    // newer file would be reported as damaged.
    newer[8] = 9;  // the format number
    EXPECT_NE(refusal(ReplayFile::decode(newer)).find("newer game"), std::string::npos);
}

TEST(ReplayFileTest, AWellFormedButInconsistentReplayIsRefused) {
    struct Case {
        const char* name;
        void (*spoil)(ReplayFile&);
        const char* reason;
    };
    // Each case breaks one rule of the sample. Messages count frames from 1, so frames[5] is
    // "frame 6". Level 16 passes in the sample while 17 does not, and place 2 belongs to Yuki, not
    // to the player.
    const Case cases[] = {
        {"more inputs than its frames make physics steps", [](ReplayFile& f) { f.frames.resize(10); }, "physics steps"},
        {"a level the game does not have", [](ReplayFile& f) { f.level = 17; }, "no race of this game"},
        {"a frame that steps too far", [](ReplayFile& f) { f.frames[5] = 2.0; }, "frame 6 steps"},
        {"a frame of no time", [](ReplayFile& f) { f.frames[0] = -0.0; }, "frame 1 steps"},
        {"a throttle out of range", [](ReplayFile& f) { f.inputs[130].accel = 3.0f; }, "throttle"},
        {"a steering that is not a number", [](ReplayFile& f) { f.inputs[60].steer = std::numeric_limits<float>::quiet_NaN(); }, "steering"},
        {"a place that is no one's", [](ReplayFile& f) { f.place = 2; }, "player's place"},
        {"checkpoints out of order", [](ReplayFile& f) { f.checkpointTimes = {3, 1}; }, "out of order"},
        {"a result after the race", [](ReplayFile& f) { f.raceSeconds = 1e6; }, "result"},
        {"a race begun before the game", [](ReplayFile& f) { f.clockStart = -1; }, "starts at"},
        {"a race begun at no time", [](ReplayFile& f) { f.clockStart = std::numeric_limits<double>::infinity(); }, "starts at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayFile f = sample();
        c.spoil(f);
        // Encoding happens after the spoiling, so the checksum fits the bad values and only the
        // checks on the content can refuse them.
        std::string why = refusal(ReplayFile::decode(f.encode()));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(ReplayFileTest, AnotherVersionOrOtherDataSaySoInsteadOfPlaying) {
    const ReplayFile f = sample();
    EXPECT_FALSE(f.incompatibility("1.2.3", f.dataFingerprint));
    auto version = f.incompatibility("1.2.4", f.dataFingerprint);
    ASSERT_TRUE(version);
    EXPECT_NE(version->find("recorded by mudsnow 1.2.3; this is mudsnow 1.2.4"), std::string::npos);
    // The version matches here, so the fingerprint alone has to give the reason.
    auto data = f.incompatibility("1.2.3", f.dataFingerprint + 1);
    ASSERT_TRUE(data);
    EXPECT_NE(data->find("other game data"), std::string::npos);
}

TEST(ReplayFileTest, SavingToAnUnwritablePlaceIsAClearErrorAndLoadingAMissingFileToo) {
    const ReplayFile f = sample();
    auto dir = std::filesystem::temp_directory_path() / ("mudsnow-replay-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A file where a folder should be stops everyone, whatever their rights.
    std::ofstream(dir / "file") << "x";
    const auto nowhere = dir / "file" / "race.replay";
    auto why = f.save(nowhere);
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("cannot write " + nowhere.string()), std::string::npos);
    EXPECT_NE(refusal(ReplayFile::load(nowhere)).find("cannot be read"), std::string::npos);

    // An empty result means that the file was saved.
    EXPECT_FALSE(f.save(dir / "race.replay"));
    EXPECT_EQ(decoded(ReplayFile::load(dir / "race.replay")).inputs.size(), f.inputs.size());
    EXPECT_FALSE(std::filesystem::exists(dir / "race.replay.part"));
    std::filesystem::remove_all(dir);
}

TEST(ReplayFileTest, TheDataFingerprintFollowsTheFilesContents) {
    auto dir = std::filesystem::temp_directory_path() / ("mudsnow-print-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "tracks");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next fingerprint is taken. Writing again replaces the old text.
    auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
    write("bikes.json", "{}");
    write("tracks/a.json", "[1]");
    write("notes.txt", "not data");
    const auto a = ReplayFile::fingerprintOf(dir);
    EXPECT_EQ(ReplayFile::fingerprintOf(dir), a);
    write("notes.txt", "still not data");
    EXPECT_EQ(ReplayFile::fingerprintOf(dir), a);
    // The new text is as long as the old one, so a fingerprint made from names and sizes alone
    // would miss the change.
    write("tracks/a.json", "[2]");
    EXPECT_NE(ReplayFile::fingerprintOf(dir), a);
    std::filesystem::remove_all(dir);
}

}  // namespace
