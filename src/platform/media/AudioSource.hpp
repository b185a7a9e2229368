#pragma once
/// A sound emitter on an object. Headless runs keep it as state (what plays, how loud, how fast) so tests
/// can check it; the desktop front end mixes the playing sources.
#include <memory>

#include "platform/core/Component.hpp"
#include "platform/media/AudioClip.hpp"

namespace eng {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    void Play();
    /// Starts after `delay` seconds.
    void PlayDelayed(float delay);
    /// Plays a clip once over whatever plays, without changing `clip`.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();
    /// Playing (or waiting to start) and not past the clip's end; stands still while audio is paused.
    bool isPlaying() const;
    /// Times a one-shot or the clip was started (tests read it).
    int playCount() const { return playCount_; }
    const std::shared_ptr<AudioClip>& lastOneShot() const { return lastOneShot_; }
    /// What an audio mixer reads each frame: one-shots started so far and the last one's volume, and the
    /// seconds a delayed play still waits.
    int oneShotCount() const { return oneShotCount_; }
    float lastOneShotVolume() const { return lastOneShotVolume_; }
    double delayLeft() const;

    void Awake() override;

private:
    double now() const;
    bool playing_ = false;
    bool paused_ = false;
    double startAt_ = 0;
    int playCount_ = 0;
    int oneShotCount_ = 0;
    float lastOneShotVolume_ = 1.0f;
    std::shared_ptr<AudioClip> lastOneShot_;
};

}  // namespace eng
