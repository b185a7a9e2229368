/*
 * Start launches a coroutine that waits kDelay seconds, then loads by index.
 */
#include "menus/SplashPanel.hpp"

#include "platform/core/SceneManager.hpp"

void SplashPanel::Start() { StartCoroutine(changeScene()); }

eng::Routine SplashPanel::changeScene() {
    co_await eng::Seconds(kDelay);
    eng::SceneManager::LoadScene(1);
}
