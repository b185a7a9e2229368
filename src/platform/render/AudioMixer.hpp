#pragma once
/// Mixes the playing audio sources into a stereo float stream. The main thread hands it every source's
/// state once a frame (update); the audio device's thread pulls samples (mix). Both lock one mutex for as
/// long as a frame's bookkeeping or one buffer's mixing takes. No device is needed: tests mix into buffers.
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/render/AudioSourceState.hpp"

namespace eng {

class AudioMixer {
public:
    /// `outputRate`: the device's samples per second.
    explicit AudioMixer(int outputRate = 44100);

    /// The sources as the game left them this frame; sources missing from the list fall silent. `paused`
    /// is the global audio pause (everything silent and held); `master` scales everything.
    void update(const std::vector<AudioSourceState>& sources, bool paused, float master);
    /// Writes `frames` stereo frames (left, right interleaved) into `out`.
    void mix(float* out, int frames);

    int outputRate() const { return outputRate_; }
    /// Stereo frames mixed so far (the device's clock: it runs on with the dummy driver too).
    long long framesMixed() const { return framesMixed_.load(); }
    /// Voices that would sound now (sources playing a known clip, and one-shots still ringing).
    std::size_t voicesSounding() const;
    /// Clip names asked for that no sound exists for (each once), for a warning.
    std::vector<std::string> takeUnknownClips();

private:
    using Samples = std::shared_ptr<const std::vector<float>>;
    struct Voice {
        Samples samples;
        std::string clip;
        double position = 0;  ///< in clip samples
        double wait = 0;      ///< output samples before a delayed start
        float rate = 1;       ///< clip samples per output sample
        float gain = 0, targetGain = 0;
        bool loop = false;
        bool sounding = false;
        bool finished = false;    ///< a clip played to its end (not looping)
        bool wasPlaying = false;  ///< the source's state last frame
        int plays = 0;
        int oneShots = 0;
    };
    Samples clip(const std::string& name);
    /// Adds one voice's samples to the buffer; returns false once a voice has run out.
    static bool render(Voice& v, float* out, int frames);

    int outputRate_;
    mutable std::mutex mutex_;
    std::map<std::uintptr_t, Voice> voices_;
    std::vector<Voice> oneShots_;
    std::map<std::string, Samples> clips_;
    std::vector<std::string> unknown_;
    std::atomic<long long> framesMixed_{0};
    bool paused_ = false;
    float master_ = 1;
};

}  // namespace eng
