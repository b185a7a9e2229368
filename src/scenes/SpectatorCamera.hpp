#pragma once
/// A spectator's view of a race: a camera above the race's own (it draws in its place in the window) that
/// trails the player's bike with the smooth follow camera or circles it with the orbit camera, which a
/// drag turns. It only looks: the race runs the same with it or without it.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"

namespace eng {
class Scene;
}
class GamePlayManager;

class SpectatorCamera : public eng::Component {
public:
    /// Adds the spectator camera to the loaded race scene; `kind` is "follow" or "orbit".
    static SpectatorCamera& attach(eng::Scene& race, const std::string& kind);

    /// Hands the bike to the camera once the race has picked it (the level set-up shows the chosen bike).
    void Start() override;
    void LateUpdate() override;

private:
    eng::Handle<GamePlayManager> race_;
};
