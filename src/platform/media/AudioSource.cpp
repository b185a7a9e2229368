/*
 * Keeps playback as flags and a start time; isPlaying works out the clip's end from the clock on
 * each call, so playing_ stays set after a clip runs out.
 */
#include "platform/media/AudioSource.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"

namespace eng {

// Audio runs on real (unscaled) time, as sound keeps playing in a paused game.
double AudioSource::now() const { return Engine::current().clock().unscaledTime; }

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Play() { PlayDelayed(0.0f); }

void AudioSource::PlayDelayed(float delay) {
    playing_ = true;
    paused_ = false;
    // A NaN, infinite or negative delay starts the clip at once.
    startAt_ = now() + (std::isfinite(delay) && delay > 0 ? delay : 0.0);
    ++playCount_;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    lastOneShot_ = oneShot;
    lastOneShotVolume_ = std::isfinite(volumeScale) ? volumeScale : 1.0f;
    ++oneShotCount_;
    ++playCount_;
}

double AudioSource::delayLeft() const { return playing_ ? std::fmax(0.0, startAt_ - now()) : 0.0; }

void AudioSource::Stop() { playing_ = false; }
void AudioSource::Pause() { paused_ = true; }
void AudioSource::UnPause() { paused_ = false; }

bool AudioSource::isPlaying() const {
    if (!playing_ || paused_) return false;
    if (loop || !clip) return true;
    // A 3 s clip at pitch -1.5 lasts 2 s; pitch 0 counts as 0.01, giving 300 s instead of a
    // division by zero.
    double length = clip->length / std::fmax(0.01f, std::fabs(pitch));
    return now() < startAt_ + length;
}

}  // namespace eng
