/*
 * Reads the current engine's clock and audio fields afresh on each call and caches nothing. time()
 * and deltaTime() pick the frame or the fixed-step fields by the inFixedStep flag.
 */
#include "platform/core/Time.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"

namespace eng {

namespace {
Engine::Clock& clk() { return Engine::current().clock(); }
}  // namespace

float Time::time() {
    auto& c = clk();
    return static_cast<float>(c.inFixedStep ? c.fixedTime : c.time);
}
float Time::deltaTime() {
    auto& c = clk();
    // A positive scale gives the whole step: with a fixedDeltaTime of 0.02, scale 0.5 still gives
    // 0.02, while scale 0 gives 0.
    return c.inFixedStep ? c.fixedDeltaTime * (c.timeScale > 0 ? 1.0f : 0.0f) : c.deltaTime;
}
float Time::fixedDeltaTime() { return clk().fixedDeltaTime; }
float Time::timeScale() { return clk().timeScale; }
void Time::setTimeScale(float scale) {
    // NaN, infinite and negative scales become 0, which stops scaled time.
    if (!std::isfinite(scale) || scale < 0) scale = 0;
    clk().timeScale = scale;
}
float Time::timeSinceLevelLoad() { return static_cast<float>(clk().time - clk().levelLoadTime); }
float Time::unscaledTime() { return static_cast<float>(clk().unscaledTime); }
float Time::unscaledDeltaTime() { return clk().unscaledDeltaTime; }
std::uint64_t Time::frameCount() { return clk().frameCount; }
double Time::timeAsDouble() { return clk().time; }

bool AudioListener::pause() { return Engine::current().audioPaused; }
void AudioListener::setPause(bool paused) { Engine::current().audioPaused = paused; }
float AudioListener::volume() { return Engine::current().audioVolume; }
void AudioListener::setVolume(float v) { Engine::current().audioVolume = v; }

}  // namespace eng
