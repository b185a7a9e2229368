// SDL picks the first audio driver that works; on a machine with no sound card that may be none (ALSA
// finds no device). Then the audio subsystem is shut and started again on the dummy driver, whose callback
// runs on its own clock and throws the samples away: the game's sound logic runs exactly as with a device.
#include "platform/render/AudioOutput.hpp"

#include <SDL.h>

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Time.hpp"
#include "platform/media/AudioSource.hpp"

namespace eng {

AudioOutput::AudioOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        initialised_ = true;
        if (openDevice()) {
            message_ = std::string("audio: ") + driver_;
        } else {
            const std::string why = SDL_GetError();
            SDL_AudioQuit();
            if (SDL_AudioInit("dummy") == 0 && openDevice())
                message_ = "audio: no device (" + why + "), playing silently";
        }
    } else {
        // No driver would even start (a named driver that is not there): start on the dummy one.
        const std::string why = SDL_GetError();
        if (SDL_AudioInit("dummy") == 0) {
            dummyOnly_ = true;
            if (openDevice()) message_ = "audio: no driver (" + why + "), playing silently";
        }
    }
    if (!open()) {
        message_ = std::string("audio: none (") + SDL_GetError() + "), playing silently";
        mixer_ = std::make_unique<AudioMixer>(44100);
    }
    Debug::Log(message_);
}

AudioOutput::~AudioOutput() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (dummyOnly_) SDL_AudioQuit();
}

bool AudioOutput::openDevice() {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The mixer must exist before the device can call back into it.
    mixer_ = std::make_unique<AudioMixer>(want.freq);
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return false;
    if (have.freq != want.freq) {
        SDL_LockAudioDevice(device_);
        mixer_ = std::make_unique<AudioMixer>(have.freq);
        SDL_UnlockAudioDevice(device_);
    }
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::callback(void* self, unsigned char* stream, int bytes) {
    auto* out = static_cast<AudioOutput*>(self);
    out->mixer_->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

std::vector<AudioSourceState> AudioOutput::gather() {
    std::vector<AudioSourceState> out;
    for (AudioSource* a : Object::FindObjectsOfType<AudioSource>()) {
        if (!a->isActiveAndEnabled()) continue;
        AudioSourceState s;
        s.source = reinterpret_cast<std::uintptr_t>(a);
        if (a->clip) s.clip = a->clip->name;
        s.playing = a->isPlaying();
        s.delay = a->delayLeft();
        s.loop = a->loop;
        s.mute = a->mute;
        s.volume = a->volume;
        s.pitch = a->pitch;
        s.oneShots = a->oneShotCount();
        s.plays = a->playCount() - s.oneShots;
        if (a->lastOneShot()) s.oneShotClip = a->lastOneShot()->name;
        s.oneShotVolume = a->lastOneShotVolume();
        out.push_back(std::move(s));
    }
    return out;
}

void AudioOutput::update() {
    mixer_->update(gather(), AudioListener::pause(), AudioListener::volume());
    for (const std::string& name : mixer_->takeUnknownClips()) Debug::LogWarning("audio: no sound for clip \"" + name + "\"");
}

}  // namespace eng
