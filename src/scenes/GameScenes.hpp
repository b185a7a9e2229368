#pragma once
/// The game's scene list in build order: "Splash", "MainMenu", "ModeSelection", "LevelSelection",
/// "CharacterSelection", "BikerSelection", "VehicleSelection", "GamePlay".
namespace eng {
class Engine;
}

class GameScenes {
public:
    /// Registers every scene of the game, in build order.
    static void registerAll(eng::Engine& engine);
};
