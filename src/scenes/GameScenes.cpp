#include "scenes/GameScenes.hpp"

#include "ads/VorlixAdHandler.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/MenuScenes.hpp"

void GameScenes::registerAll(eng::Engine& engine) {
    // The game's start hooks, once per process: every way of running the game (window, race, scripted play)
    // registers its scenes here before it runs the app's start hooks.
    static const bool hooked = [] {
        eng::Application::addStartHook(&VorlixAdHandler::RunOnStart);
        return true;
    }();
    (void)hooked;
    // Build order matters: the splash screen opens the scene at index 1.
    MenuScenes::registerIn(engine);
    GamePlayScene::registerIn(engine);
}
