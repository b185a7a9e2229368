// Voices are kept per source. A source's Play() count moving on restarts its clip (after its delay);
// stopping, losing its clip or vanishing from the list silences it. Gains move to their new value across
// one buffer, so volume changes made once a frame do not click. Pitch is the playback rate, read with
// linear interpolation.
#include "platform/render/AudioMixer.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "platform/render/ClipSynth.hpp"

namespace eng {

// The floor of 1 keeps the later division by the output rate defined for a zero or negative
// argument.
AudioMixer::AudioMixer(int outputRate) : outputRate_(std::max(1, outputRate)) {}

// Looks a name up in the cache and synthesises it on the first request. An empty name gives null
// and is not cached.
AudioMixer::Samples AudioMixer::clip(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    auto samples = std::make_shared<const std::vector<float>>(ClipSynth::make(name));
    // An unknown name is cached as null, so it is synthesised and reported just once. This also
    // means a non-null clip has at least one sample, which render() relies on.
    if (samples->empty()) {
        unknown_.push_back(name);
        samples = nullptr;
    }
    clips_.emplace(name, samples);
    return samples;
}

void AudioMixer::update(const std::vector<AudioSourceState>& sources, bool paused, float master) {
    // Clips are made outside the lock: the first sight of a clip may take a few milliseconds.
    for (const AudioSourceState& s : sources) {
        clip(s.clip);
        if (s.oneShots > 0) clip(s.oneShotClip);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = paused;
    master_ = std::isfinite(master) ? std::clamp(master, 0.0f, 1.0f) : 1.0f;
    // Clip samples to advance per output sample at pitch 1: a clip rate half the output rate gives
    // 0.5.
    const float clipToOutput = static_cast<float>(ClipSynth::kSampleRate) / outputRate_;
    std::set<std::uintptr_t> seen;
    for (const AudioSourceState& s : sources) {
        seen.insert(s.source);
        auto [it, fresh] = voices_.try_emplace(s.source);
        Voice& v = it->second;
        const float pitch = std::isfinite(s.pitch) ? std::clamp(std::fabs(s.pitch), 0.0f, 3.0f) : 1.0f;
        const float volume = std::isfinite(s.volume) ? std::clamp(s.volume, 0.0f, 1.0f) : 0.0f;
        if (fresh) v.oneShots = s.oneShots;  // one-shots from before this mixer began are long over
        // A changed clip starts from its beginning, but a voice that has finished stays silent
        // until its play count moves.
        if (v.clip != s.clip) {
            v.clip = s.clip;
            v.samples = clips_[s.clip];
            v.position = 0;
        }
        const bool restart = (fresh && s.playing) || s.plays != v.plays;
        v.plays = s.plays;
        v.loop = s.loop;
        v.rate = pitch * clipToOutput;
        v.targetGain = s.mute ? 0.0f : volume;
        if (!s.playing || !v.samples) {
            v.sounding = false;
        } else if (restart) {
            v.sounding = true;
            v.finished = false;
            v.position = 0;
            // The delay becomes a countdown in output samples: 0.5 s at 44100 is 22050.
            v.wait = std::max(0.0, s.delay) * outputRate_;
            v.gain = v.targetGain;
        } else if (!v.wasPlaying && !v.finished) {
            v.sounding = true;  // un-paused: on from where it stood
        }
        v.wasPlaying = s.playing;
        // Each step of the count queues an independent voice, so a jump from 2 to 4 adds two, both
        // with the latest clip and volume. They ring on even if the source stops or vanishes.
        for (; v.oneShots < s.oneShots; ++v.oneShots) {
            Voice shot;
            shot.samples = clips_[s.oneShotClip];
            if (!shot.samples) continue;
            shot.clip = s.oneShotClip;
            shot.rate = v.rate;
            const float gain = s.mute ? 0.0f : volume * std::clamp(s.oneShotVolume, 0.0f, 1.0f);
            shot.gain = shot.targetGain = gain;
            shot.sounding = true;
            oneShots_.push_back(std::move(shot));
        }
    }
    for (auto it = voices_.begin(); it != voices_.end();)
        it = seen.count(it->first) ? std::next(it) : voices_.erase(it);
}

// Needs non-null, non-empty samples. Adds to the buffer instead of overwriting it, so voices sum.
bool AudioMixer::render(Voice& v, float* out, int frames) {
    const std::vector<float>& s = *v.samples;
    const double size = static_cast<double>(s.size());
    const float step = (v.targetGain - v.gain) / std::max(1, frames);
    for (int i = 0; i < frames; ++i) {
        v.gain += step;
        if (v.wait > 0) {
            v.wait -= 1;
            continue;
        }
        // Looping keeps the fraction past the end: position 100.5 in a 100-sample clip becomes
        // 0.5.
        if (v.position >= size) {
            if (!v.loop) return false;
            v.position = std::fmod(v.position, size);
        }
        const std::size_t a = static_cast<std::size_t>(v.position);
        // The last sample blends into the first when looping, otherwise into itself, so the read
        // stays in range. Between 0.4 and 0.8, a fraction of 0.25 gives 0.5.
        const std::size_t b = a + 1 < s.size() ? a + 1 : (v.loop ? 0 : a);
        const float f = static_cast<float>(v.position - static_cast<double>(a));
        const float sample = (s[a] + (s[b] - s[a]) * f) * v.gain;
        out[2 * i] += sample;
        out[2 * i + 1] += sample;
        v.position += v.rate;
    }
    // Lands exactly on the target, dropping the rounding error of the summed steps.
    v.gain = v.targetGain;
    return true;
}

void AudioMixer::mix(float* out, int frames) {
    // Silence is written before the early returns, so a paused mix leaves no stale samples in the
    // buffer.
    std::fill(out, out + 2 * static_cast<std::size_t>(std::max(0, frames)), 0.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    if (frames <= 0) return;
    // Counted before the pause check, so the clock runs on while voices hold their positions and
    // delays.
    framesMixed_ += frames;
    if (paused_) return;
    for (auto& [source, v] : voices_)
        if (v.sounding && v.samples && !render(v, out, frames)) {
            v.sounding = false;
            v.finished = true;
        }
    // The predicate itself mixes each one-shot, then drops those that ran out.
    std::erase_if(oneShots_, [&](Voice& v) { return !render(v, out, frames); });
    // Clamping comes after the sum and master: two voices at 0.8 with master 0.5 give 0.8,
    // unclipped.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i] * master_, -1.0f, 1.0f);
}

// Voices still waiting out a delay count too, and so do voices held by the global pause.
std::size_t AudioMixer::voicesSounding() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t n = oneShots_.size();
    for (const auto& [source, v] : voices_) n += v.sounding && v.samples ? 1 : 0;
    return n;
}

std::vector<std::string> AudioMixer::takeUnknownClips() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(unknown_, {});
}

}  // namespace eng
