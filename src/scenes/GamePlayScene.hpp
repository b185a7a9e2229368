#pragma once
/// The race scene "GamePlay", wired as a designer would in the editor: the race controller and level
/// set-up, the sixteen tracks (inactive until chosen) each with its four opponents, the ten bikes with
/// their riders and outfits, cameras, weather, skies and environments, the HUD with the on-screen
/// controls and the standings table, and every panel with its buttons.
#include <string>
#include <vector>

#include "platform/math/Color.hpp"
#include "scenes/CombatBuilder.hpp"

namespace eng {
class Engine;
class GameObject;
class Scene;
}  // namespace eng
class GamePlayManager;
class LevelManager;
class RankManager;
class Skidmarks;

class GamePlayScene {
public:
    static constexpr const char* name = "GamePlay";

    /// The parts of a built scene that runners and tests reach for.
    struct Made {
        GamePlayManager* gpm = nullptr;
        LevelManager* lm = nullptr;
        RankManager* ranks = nullptr;
        Skidmarks* skidmarks = nullptr;            ///< the scene's skid marks
        std::vector<eng::GameObject*> opponents;  ///< every opponent of every track, track by track
        std::vector<CombatBuilder::TrackMade> combat;  ///< what stands and fights beside each track, by index
    };

    /// What data/race.json sets for the scene.
    struct SceneData {
        std::vector<std::string> standingsNames;
        std::vector<std::string> outfits;  ///< by rider − 1
        std::string opponentCar;
        std::vector<std::string> opponentModels;  ///< the car body each grid slot's opponent shows
        std::string riderModel = "rider";          ///< rider r wears the model "<riderModel>NN"
        float probeRange = 50;
        eng::Color ghostColor{0.75f, 0.9f, 1.0f, 0.45f};  ///< the best run's ghost; its alpha is how solid it looks
    };
    /// Reads data/race.json; throws eng::DataError.
    static SceneData loadSceneData();

    /// Builds the scene's objects and components; throws eng::DataError for a bad data file.
    static Made build(eng::Scene& scene);
    /// Adds the scene to the engine's build list.
    static void registerIn(eng::Engine& engine);
    /// A new object of the scene under `parent` (or at the top), switched on or off as the designer left it.
    static eng::GameObject& part(eng::Scene& scene, const std::string& name, eng::GameObject* parent = nullptr,
                                 bool active = true);
};
