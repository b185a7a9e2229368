#pragma once
/// A particle emitter as game code drives it: playing or not, and its emission rate.
#include "platform/core/Component.hpp"
#include "platform/math/Color.hpp"

namespace eng {

class ParticleSystem : public Component {
public:
    float emissionRate = 10.0f;
    bool emissionEnabled = true;
    Color startColor = Color::white();
    float startSize = 1.0f;
    bool playOnAwake = true;

    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    void Emit(int count) { emitted_ += count; }
    bool isPlaying() const { return playing_; }
    int emitted() const { return emitted_; }
    void Awake() override { playing_ = playOnAwake; }

private:
    bool playing_ = false;
    int emitted_ = 0;
};

}  // namespace eng
