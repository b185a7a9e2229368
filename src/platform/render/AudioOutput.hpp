#pragma once
/// The game's sound on the machine's audio device (SDL2): opens the device, mixes every playing audio
/// source of the loaded scenes into it, and reads the sources once a frame (update). With no device it
/// falls back to SDL's dummy driver, which consumes the sound silently, and the game carries on.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/AudioMixer.hpp"
#include "platform/render/AudioSourceState.hpp"

namespace eng {

class AudioOutput {
public:
    /// Opens the default device (or the dummy driver). Never throws: failure leaves it silent; `message()`
    /// says why.
    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    /// Once a frame, after the game's update: hands the mixer every active source of the loaded scenes and
    /// the global audio pause and volume.
    void update();

    /// The state of every active, enabled audio source of the loaded scenes, in scene order.
    static std::vector<AudioSourceState> gather();

    /// SDL's audio driver in use ("alsa", "pulseaudio", "dummy"), empty when none could be opened.
    const std::string& driver() const { return driver_; }
    bool open() const { return device_ != 0; }
    /// What happened when the device was opened (for the log and the developer overlay).
    const std::string& message() const { return message_; }
    AudioMixer& mixer() { return *mixer_; }

private:
    bool openDevice();
    static void callback(void* self, unsigned char* stream, int bytes);

    std::unique_ptr<AudioMixer> mixer_;
    unsigned device_ = 0;
    std::string driver_;
    std::string message_;
    bool initialised_ = false;  ///< the audio subsystem was started
    bool dummyOnly_ = false;    ///< only the dummy driver was started, by hand
};

}  // namespace eng
