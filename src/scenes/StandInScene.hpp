#pragma once
/// A placeholder for a menu scene that is not built yet: registered under the menu's name so that the
/// race's ways out load something, and saying which scene it stands for.
#include <string>

#include "platform/core/Component.hpp"

namespace eng {
class Engine;
}

class StandInScene : public eng::Component {
public:
    std::string standsFor;  ///< the scene this one replaces

    void Start() override;

    /// Registers a stand-in named `sceneName`.
    static void registerIn(eng::Engine& engine, const std::string& sceneName);
};
