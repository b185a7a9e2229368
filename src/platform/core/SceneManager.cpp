/*
 * Forwards scene loads and queries to whichever engine Engine::current() returns, keeping no state
 * of its own, so a load here is a request handed to that engine.
 */
#include "platform/core/SceneManager.hpp"

#include "platform/core/Engine.hpp"

namespace eng {

void SceneManager::LoadScene(std::string_view name) { Engine::current().requestScene(name); }
void SceneManager::LoadScene(int buildIndex) { Engine::current().requestScene(buildIndex); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    return Engine::current().requestSceneAsync(name);
}
Scene& SceneManager::GetActiveScene() { return Engine::current().activeScene(); }
std::string SceneManager::activeSceneName() {
    Engine& e = Engine::current();
    // Asks hasActiveScene() first, so activeScene() is reached only when a scene exists.
    return e.hasActiveScene() ? e.activeScene().name() : std::string();
}
int SceneManager::sceneCountInBuildSettings() { return Engine::current().sceneCount(); }

}  // namespace eng
