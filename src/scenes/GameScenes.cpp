#include "scenes/GameScenes.hpp"

#include "platform/core/Engine.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/StandInScene.hpp"

void GameScenes::registerAll(eng::Engine& engine) {
    // Build order matters: the splash screen opens the scene at index 1.
    for (const char* menu : {"Splash", "MainMenu", "ModeSelection", "LevelSelection", "CharacterSelection",
                             "BikerSelection", "VehicleSelection"})
        StandInScene::registerIn(engine, menu);
    GamePlayScene::registerIn(engine);
}
