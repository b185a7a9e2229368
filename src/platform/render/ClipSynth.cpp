// Every sound is a few lines of additive synthesis or shaped noise. The noise generator is seeded per
// clip, so the sounds are the same on every run. Engine notes have an integer fundamental over exactly one
// second, so the loop point falls on a whole cycle; the mixer's pitch then sweeps them with the revs.
#include "platform/render/ClipSynth.hpp"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kRate = ClipSynth::kSampleRate;

class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed * 747796405u + 2891336453u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xffffff) / 8388607.5f - 1.0f;
    }

private:
    std::uint32_t state_;
};

std::vector<float> silence(float seconds) { return std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.0f); }

// A four-stroke's note: a strong fundamental with falling harmonics, the odd ones a little louder, and a
// touch of combustion rasp that follows each firing.
std::vector<float> engine(int fundamental, float rasp, std::uint32_t seed) {
    std::vector<float> s = silence(1.0f);
    Noise n(seed);
    float rumble = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float phase = 2 * kPi * fundamental * t;
        rumble = 0.9f * rumble + 0.1f * n.next();
        float v = 0;
        for (int k = 1; k <= 7; ++k) v += std::sin(phase * k) * (k % 2 ? 1.0f : 0.6f) / (k * 1.3f);
        const float firing = 0.5f + 0.5f * std::cos(phase);
        v += 3.0f * rasp * rumble * firing * firing;
        s[i] = 0.45f * v;
    }
    return s;
}

// Noise through a one-pole low-pass (`smooth` near 1: darker), shaped by `envelope(t)`.
std::vector<float> shapedNoise(float seconds, float smooth, std::uint32_t seed, const std::function<float(float)>& envelope) {
    std::vector<float> s = silence(seconds);
    Noise n(seed);
    float y = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        y = smooth * y + (1 - smooth) * n.next();
        s[i] = y * envelope(static_cast<float>(i) / kRate);
    }
    return s;
}

// A looping noise bed whose ends are cross-faded, so the join does not click.
std::vector<float> noiseLoop(float seconds, float smooth, float gain, std::uint32_t seed,
                             const std::function<float(float)>& wobble = [](float) { return 1.0f; }) {
    const float fade = 0.1f;
    std::vector<float> raw = shapedNoise(seconds + fade, smooth, seed, [&](float t) { return gain * wobble(std::fmod(t, seconds)); });
    std::vector<float> s(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(seconds * kRate));
    const std::size_t f = static_cast<std::size_t>(fade * kRate);
    for (std::size_t i = 0; i < f && i < s.size(); ++i) {
        const float k = static_cast<float>(i) / f;
        s[i] = s[i] * k + raw[s.size() + i] * (1 - k);
    }
    return s;
}

std::vector<float> tone(float seconds, const std::function<float(float)>& frequency, float gain, float attack, float release) {
    std::vector<float> s = silence(seconds);
    float phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        phase += 2 * kPi * frequency(t) / kRate;
        float env = std::fmin(1.0f, t / std::fmax(attack, 1e-4f)) * std::fmin(1.0f, (seconds - t) / std::fmax(release, 1e-4f));
        s[i] = gain * env * (std::sin(phase) + 0.25f * std::sin(2 * phase));
    }
    return s;
}

std::vector<float> crash(float seconds, std::uint32_t seed) {
    std::vector<float> s = shapedNoise(seconds, 0.6f, seed, [&](float t) { return 0.9f * std::exp(-5.0f * t); });
    // A low thump under the noise.
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        s[i] += 0.8f * std::sin(2 * kPi * (70.0f - 30.0f * t) * t) * std::exp(-9.0f * t);
    }
    return s;
}

std::vector<float> click(float gain) {
    std::vector<float> s = silence(0.05f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        s[i] = gain * std::sin(2 * kPi * 1800.0f * t) * std::exp(-120.0f * t);
    }
    return s;
}

// Sixteen seconds of a quiet, rolling tune: bass on the beat, a chord pad and an arpeggio on top, over
// four chords (I–vi–IV–V in A). Whole bars, so the loop lands on the beat.
std::vector<float> music() {
    const float bpm = 120, beat = 60 / bpm;
    const float chords[4][3] = {{220.0f, 277.18f, 329.63f}, {185.0f, 220.0f, 277.18f},
                                {146.83f, 185.0f, 220.0f}, {164.81f, 207.65f, 246.94f}};
    std::vector<float> s = silence(32 * beat);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const int bar = static_cast<int>(t / (4 * beat)) % 4;
        const float inBeat = std::fmod(t, beat);
        const float* c = chords[bar];
        float v = 0.35f * std::sin(2 * kPi * c[0] * 0.5f * t) * std::exp(-3.0f * inBeat);  // bass
        for (int k = 0; k < 3; ++k) v += 0.08f * std::sin(2 * kPi * c[k] * t);              // pad
        const int step = static_cast<int>(t / (beat * 0.5f)) % 4;
        const float inStep = std::fmod(t, beat * 0.5f);
        const float arp = c[step % 3] * 2.0f;
        v += 0.15f * std::sin(2 * kPi * arp * t) * std::exp(-6.0f * inStep);
        s[i] = 0.6f * v;
    }
    return s;
}

using Maker = std::function<std::vector<float>()>;

const std::map<std::string, Maker, std::less<>>& makers() {
    static const std::map<std::string, Maker, std::less<>> table = {
        {"IdleEngine", [] { return engine(38, 0.25f, 1); }},
        {"LowEngine", [] { return engine(55, 0.3f, 2); }},
        {"HighEngine", [] { return engine(80, 0.35f, 3); }},
        {"nitro", [] { return noiseLoop(1.0f, 0.3f, 0.5f, 4, [](float t) { return 0.8f + 0.2f * std::sin(2 * kPi * 6 * t); }); }},
        {"switchGear", [] {
             std::vector<float> s = click(0.5f);
             std::vector<float> clunk = crash(0.12f, 5);
             for (std::size_t i = 0; i < s.size() && i < clunk.size(); ++i) s[i] += 0.4f * clunk[i];
             return s;
         }},
        {"lowCrash", [] { return crash(0.9f, 6); }},
        {"RiderCrash", [] { return crash(0.7f, 7); }},
        {"crash", [] { return crash(1.0f, 8); }},
        {"Siren", [] { return tone(2.0f, [](float t) { return 900 + 300 * std::sin(2 * kPi * 0.5f * t); }, 0.3f, 0.01f, 0.01f); }},
        {"siren-wail", [] { return tone(2.0f, [](float t) { return 900 + 300 * std::sin(2 * kPi * 0.5f * t); }, 0.3f, 0.01f, 0.01f); }},
        {"siren-yelp", [] { return tone(1.5f, [](float t) { return 1000 + 400 * std::sin(2 * kPi * 4.0f * t); }, 0.3f, 0.01f, 0.01f); }},
        // Skids: rubber squeals on tarmac, mud squelches (low, lumpy), snow hisses (bright).
        {"tyre-screech", [] {
             std::vector<float> s = tone(1.0f, [](float t) { return 1700 + 120 * std::sin(2 * kPi * 7 * t); }, 0.2f, 0.0f, 0.0f);
             std::vector<float> hiss = noiseLoop(1.0f, 0.2f, 0.15f, 9);
             for (std::size_t i = 0; i < s.size(); ++i) s[i] += hiss[i];
             return s;
         }},
        {"mud-slide", [] { return noiseLoop(1.0f, 0.95f, 1.6f, 10, [](float t) { return 0.5f + 0.5f * std::fabs(std::sin(2 * kPi * 3 * t)); }); }},
        {"snow-slide", [] { return noiseLoop(1.0f, 0.1f, 0.3f, 11); }},
        {"tarmac-roll", [] { return noiseLoop(1.0f, 0.9f, 0.6f, 12); }},
        {"mud-roll", [] { return noiseLoop(1.0f, 0.97f, 1.2f, 13); }},
        {"snow-roll", [] { return noiseLoop(1.0f, 0.6f, 0.35f, 14); }},
        // The track files' names for the same sounds.
        {"mud_skid", [] { return ClipSynth::make("mud-slide"); }},
        {"snow_skid", [] { return ClipSynth::make("snow-slide"); }},
        {"mud_roll", [] { return ClipSynth::make("mud-roll"); }},
        {"snow_roll", [] { return ClipSynth::make("snow-roll"); }},
        {"click", [] { return click(0.35f); }},
        {"beep", [] { return tone(0.25f, [](float) { return 660.0f; }, 0.35f, 0.005f, 0.05f); }},
        {"beep-go", [] { return tone(0.6f, [](float) { return 1320.0f; }, 0.4f, 0.005f, 0.15f); }},
        {"enemy-down", [] { return tone(0.5f, [](float t) { return 700 - 800 * t; }, 0.3f, 0.005f, 0.1f); }},
        {"music", [] { return music(); }},
        {"menu_theme", [] { return music(); }},
    };
    return table;
}

}  // namespace

std::vector<float> ClipSynth::make(std::string_view name) {
    auto it = makers().find(name);
    return it == makers().end() ? std::vector<float>{} : it->second();
}

std::vector<std::string_view> ClipSynth::names() {
    std::vector<std::string_view> out;
    for (const auto& [name, maker] : makers()) out.push_back(name);
    return out;
}

}  // namespace eng
