/*
 * Renders sound into memory and measures it, so that what the mixer plays can be checked without
 * hearing it. source() builds the state of one source, update() hands such states to the mixer,
 * and listen() mixes the next stretch and measures it. A mixer keeps its place between calls, so
 * the order of update and listen is part of each check. The last two tests take the sources from a
 * ridden bike and let an output device pull the samples.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bike/BikeRide.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/AudioMixer.hpp"
#include "platform/render/AudioOutput.hpp"
#include "platform/render/ClipSynth.hpp"

using namespace eng;

namespace {

constexpr int kRate = 44100;

struct Heard {
    double rms = 0;
    double crossingsPerSecond = 0;
    double fundamental = 0;  ///< Hz, from the autocorrelation
};

// The note's fundamental: the shortest lag (20–500 Hz) whose autocorrelation comes within 90 % of the
// best one, so a note is not heard an octave low.
double fundamental(const std::vector<float>& stereo, int frames, int rate) {
    const int lo = rate / 500, hi = rate / 20;
    std::vector<double> r(static_cast<std::size_t>(hi + 1), 0.0);
    // Each lag sums the same n frames, so long lags do not lose out for having fewer samples, and
    // i + lag stays inside the buffer. The buffer must hold more than hi frames (2205 at 44100, or
    // 0.05 s) for there to be anything to sum.
    const int n = frames - hi;
    for (int lag = lo; lag <= hi; ++lag) {
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += stereo[2 * i] * stereo[2 * (i + lag)];
        r[lag] = sum;
    }
    double best = 0;
    for (int lag = lo; lag <= hi; ++lag) best = std::max(best, r[lag]);
    // The lag must also be a local peak, or the slope leading up to one would win with a slightly
    // high pitch. A 100 Hz note peaks near lags 441, 882 and 1323; the first is taken, and 44100 /
    // 441 gives 100.
    for (int lag = lo + 1; lag < hi; ++lag)
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) return static_cast<double>(rate) / lag;
    return 0;
}

// Mixes `seconds` of sound and measures its loudness and how often it crosses zero (which rises with
// the pitch of a note).
Heard listen(AudioMixer& mixer, double seconds) {
    const int frames = static_cast<int>(seconds * mixer.outputRate());
    std::vector<float> buffer(static_cast<std::size_t>(frames) * 2);
    mixer.mix(buffer.data(), frames);
    Heard h;
    int crossings = 0;
    for (int i = 0; i < frames; ++i) {
        h.rms += buffer[2 * i] * buffer[2 * i];
        // Left channel only. Zero counts as positive, so silence has no crossings; a plain 440 Hz
        // tone has about 880 a second.
        if (i > 0 && (buffer[2 * i] >= 0) != (buffer[2 * i - 2] >= 0)) ++crossings;
    }
    h.rms = std::sqrt(h.rms / std::max(1, frames));
    h.crossingsPerSecond = crossings / seconds;
    h.fundamental = fundamental(buffer, frames, mixer.outputRate());
    return h;
}

AudioSourceState source(const std::string& clip, bool loop = false) {
    AudioSourceState s;
    s.source = 1;
    s.clip = clip;
    s.playing = true;
    s.loop = loop;
    s.plays = 1;
    return s;
}

}  // namespace

TEST(AudioMixer, PlaysWhatASourceSaysAtItsVolumePitchAndDelay) {
    {
        SCOPED_TRACE("a beep at pitch 2 sounds twice as high as at pitch 1");
        AudioMixer low(kRate), high(kRate);
        AudioSourceState s = source("beep", true);
        low.update({s}, false, 1.0f);
        s.pitch = 2.0f;
        high.update({s}, false, 1.0f);
        Heard a = listen(low, 0.2), b = listen(high, 0.2);
        EXPECT_GT(a.rms, 0.05);
        EXPECT_NEAR(b.crossingsPerSecond / a.crossingsPerSecond, 2.0, 0.15);
    }
    {
        SCOPED_TRACE("volume, mute and stop");
        AudioMixer m(kRate);
        AudioSourceState s = source("music", true);
        s.volume = 1.0f;
        m.update({s}, false, 1.0f);
        listen(m, 0.05);  // let the gain settle
        const double full = listen(m, 0.5).rms;
        s.volume = 0.25f;
        m.update({s}, false, 1.0f);
        listen(m, 0.05);
        // The two half seconds are successive stretches of output, not the same samples, so the
        // ratio is allowed to lie between 0.17 and 0.33.
        EXPECT_NEAR(listen(m, 0.5).rms / full, 0.25, 0.08);
        s.mute = true;
        m.update({s}, false, 1.0f);
        listen(m, 0.05);
        EXPECT_EQ(listen(m, 0.1).rms, 0.0);
        s.mute = false;
        s.playing = false;
        m.update({s}, false, 1.0f);
        EXPECT_EQ(listen(m, 0.1).rms, 0.0);
        EXPECT_EQ(m.voicesSounding(), 0u);
    }
    {
        SCOPED_TRACE("a delayed start is silent until its delay has passed");
        AudioMixer m(kRate);
        AudioSourceState s = source("beep-go");
        s.delay = 0.3;
        m.update({s}, false, 1.0f);
        // This covers 0 to 0.25 s, before the 0.3 s delay is up. The next listen covers 0.25 to
        // 0.45 s, so 0.15 s of it can sound.
        EXPECT_EQ(listen(m, 0.25).rms, 0.0);
        EXPECT_GT(listen(m, 0.2).rms, 0.05);
    }
    {
        SCOPED_TRACE("a clip that does not loop ends; one that loops goes on");
        AudioMixer m(kRate);
        AudioSourceState once = source("beep"), looped = source("beep", true);
        looped.source = 2;
        m.update({once}, false, 1.0f);
        listen(m, 0.5);
        EXPECT_EQ(listen(m, 0.1).rms, 0.0);
        m.update({once, looped}, false, 1.0f);
        listen(m, 2.0);
        // The single beep was silent after 0.5 s, so what still sounds after 2 s is the looped
        // source.
        EXPECT_GT(listen(m, 0.1).rms, 0.05);
    }
    {
        SCOPED_TRACE("a one-shot sounds once over what plays; Play() again restarts the clip");
        AudioMixer m(kRate);
        AudioSourceState s = source("");
        s.playing = false;
        // The mixer first meets the source before its one-shot count goes to 1; the change between
        // two updates is what starts the click.
        m.update({s}, false, 1.0f);
        s.oneShots = 1;
        s.oneShotClip = "click";
        m.update({s}, false, 1.0f);
        EXPECT_EQ(m.voicesSounding(), 1u);
        EXPECT_GT(listen(m, 0.05).rms, 0.005);
        listen(m, 0.1);
        EXPECT_EQ(m.voicesSounding(), 0u);
        m.update({s}, false, 1.0f);  // the same count again: nothing new
        EXPECT_EQ(m.voicesSounding(), 0u);
    }
}

TEST(AudioMixer, TheGlobalPauseSilencesEverythingAndHoldsIt) {
    AudioMixer m(kRate);
    AudioSourceState a = source("music", true), b = source("IdleEngine", true);
    b.source = 2;
    m.update({a, b}, false, 1.0f);
    EXPECT_GT(listen(m, 0.2).rms, 0.05);
    m.update({a, b}, true, 1.0f);
    // No time to settle is given here, so the pause has to silence the very first frame as well.
    EXPECT_EQ(listen(m, 0.5).rms, 0.0);
    m.update({a, b}, false, 1.0f);
    EXPECT_GT(listen(m, 0.2).rms, 0.05);
    m.update({a, b}, false, 0.0f);  // master volume at nought
    EXPECT_EQ(listen(m, 0.1).rms, 0.0);
}

TEST(AudioMixer, EveryClipTheGameNamesHasASound) {
    for (std::string_view name : ClipSynth::names()) {
        SCOPED_TRACE(std::string(name));
        std::vector<float> s = ClipSynth::make(name);
        ASSERT_FALSE(s.empty());
        float peak = 0;
        for (float v : s) {
            // Checked before the peak, because std::max(peak, NaN) keeps peak and a bad sample
            // would go unnoticed.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_GT(peak, 0.01f);
        EXPECT_LE(peak, 1.5f);
    }
    EXPECT_TRUE(ClipSynth::make("no-such-sound").empty());
}

// The real bike on the test ground: its engine sources, read as the desktop reads them every frame.
TEST(AudioOutputTest, ARevvingEngineSoundsAndItsPitchRisesWithTheRevs) {
    BikeRide ride;
    ride.place(BikeTestGround::kStreetLane);
    AudioMixer mixer(kRate);
    auto heard = [&] {
        // The bike stands still in time while its sound is mixed, so each call hears one moment of
        // the ride. The first 0.1 s is thrown away to let the gains settle.
        mixer.update(AudioOutput::gather(), AudioListener::pause(), 1.0f);
        listen(mixer, 0.1);
        return listen(mixer, 0.5);
    };
    ride.pedal(0.0f);
    ride.ride(1.0);
    const Heard idle = heard();
    ride.ride(6.0, [&] {
        ride.pedal(1.0f);
        ride.steerAlong([](float) { return BikeTestGround::kStreetLane; });
        return true;
    });
    ASSERT_GT(ride.bike().speed, 40.0f);
    const Heard revving = heard();
    EXPECT_GT(idle.rms, 0.02);
    EXPECT_GT(revving.rms, 0.02);
    // The longest lag that can win is 2204, or 20.01 Hz, so this fails just when no peak was found
    // and the result is 0.
    EXPECT_GT(idle.fundamental, 20.0);
    EXPECT_GT(revving.fundamental, idle.fundamental * 1.5)
        << "idle " << idle.fundamental << " Hz, revving " << revving.fundamental << " Hz";

    AudioListener::setPause(true);
    mixer.update(AudioOutput::gather(), AudioListener::pause(), 1.0f);
    EXPECT_EQ(listen(mixer, 0.2).rms, 0.0);
    // The pause is shared by the whole process and would silence later tests. The check above is
    // an EXPECT, so a failure there still reaches this line.
    AudioListener::setPause(false);
}

TEST(AudioOutputTest, WithNoUsableDeviceItFallsBackToTheDummyDriverAndTimeRunsOn) {
    // A driver that does not exist stands in for a machine with no sound card.
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        AudioOutput out;
        EXPECT_TRUE(out.open()) << out.message();
        EXPECT_EQ(out.driver(), "dummy");
        const long long before = out.mixer().framesMixed();
        // Waits in steps of 10 ms, about a second at most, and stops as soon as frames have been
        // mixed.
        for (int i = 0; i < 100 && out.mixer().framesMixed() == before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GT(out.mixer().framesMixed(), before) << "the dummy device pulls samples on its own clock";
    }
    ::unsetenv("SDL_AUDIODRIVER");
}
