#pragma once
/// The race controller's panels in the "GamePlay" scene, with their buttons bound: pause, level failed,
/// the confirmation before leaving, level complete with the reward offers, rate-the-app and loading.
namespace eng {
class Scene;
}
class GamePlayManager;

class GamePlayPanels {
public:
    /// Builds the panels (hidden) and their sounds and wires them into the race controller.
    static void build(eng::Scene& scene, GamePlayManager& gpm);
};
