/*
 * Fills a menu's place with one object that logs the menu's name; the builder copies that name,
 * since it may outlive the caller's string.
 */
#include "scenes/StandInScene.hpp"

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"

void StandInScene::Start() {
    eng::Debug::Log("scene \"" + standsFor + "\": a stand-in; the real scene is not built yet");
}

void StandInScene::registerIn(eng::Engine& engine, const std::string& sceneName) {
    engine.registerScene(sceneName, [sceneName](eng::Scene& s) {
        s.CreateGameObject("Stand-in").AddComponent<StandInScene>().standsFor = sceneName;
    });
}
