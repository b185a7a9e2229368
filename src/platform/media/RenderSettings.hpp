#pragma once
/// Scene-wide look settings the renderer reads: the sky, the environment and the weather. One per scene,
/// made on first use.
#include <string>

#include "platform/core/Engine.hpp"

namespace eng {

class RenderSettings : public SceneSystem {
public:
    explicit RenderSettings(Scene&) {}
    /// Name of the sky material ("" = the renderer's default sky).
    std::string skybox;
    /// The world's mood: "mud" or "snow" (how the land, ambient light and fog look).
    std::string environment;
    /// The weather in the air: "" (none), "rain" or "snow".
    std::string weather;
    /// The settings of the loaded scene.
    static RenderSettings& current() { return Engine::current().activeScene().system<RenderSettings>(); }
};

}  // namespace eng
