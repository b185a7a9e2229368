#pragma once
/// Scene changes as game code asks for them: by name or build index, at the end of the frame.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Routine.hpp"

namespace eng {

class Scene;

class SceneManager {
public:
    /// Replaces the loaded scene at the end of this frame; an unknown name logs an error and changes nothing.
    static void LoadScene(std::string_view name);
    static void LoadScene(int buildIndex);
    /// The same, with a handle whose `isDone` turns true once the scene is loaded (null for an unknown name).
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static Scene& GetActiveScene();
    /// Name of the loaded scene ("" before the first load).
    static std::string activeSceneName();
    static int sceneCountInBuildSettings();
};

}  // namespace eng
