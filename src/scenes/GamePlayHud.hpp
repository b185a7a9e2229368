#pragma once
/// The race HUD of the "GamePlay" scene: time left and elapsed, the place texts, the kill counter, the
/// bike's speed, gear, tachometer and boost bar, the on-screen controls, the countdown graphics, the rank
/// list, the standings table, the minimap and the first tutorial overlay.
#include <string>
#include <vector>

namespace eng {
class GameObject;
class Scene;
class Text;
}  // namespace eng
class BikeCamera;
class GamePlayManager;
class LevelManager;

class GamePlayHud {
public:
    struct Made {
        eng::GameObject* canvas = nullptr;  ///< the main HUD
        std::vector<eng::Text*> ranks;      ///< the rank list, line 0 = leader
    };

    /// Builds the HUD and wires it into the race controller, the level set-up and the bike camera.
    static Made build(eng::Scene& scene, GamePlayManager& gpm, LevelManager& lm, BikeCamera& camera);
    /// The strip for messages over the race (the objective, the tutorial): a card in the band between the
    /// top HUD and the gauges, clear of every HUD widget on any screen shape. One message at a time.
    static eng::GameObject& messageStrip(eng::Scene& scene, const std::string& name, eng::GameObject& canvas,
                                         bool active);
};
