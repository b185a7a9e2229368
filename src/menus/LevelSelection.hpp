#pragma once
/// Level selection: a lock over every level the chosen mode has not unlocked yet, locked levels refused
/// with a message panel, an accepted level sent on to the bike showroom three seconds later under the
/// loading overlay and the medium-rectangle advert.
#include <memory>
#include <vector>

#include "platform/core/Component.hpp"

namespace eng {
class AudioSource;
struct AsyncOperation;
}  // namespace eng

class LevelSelection : public eng::Component {
public:
    static constexpr float kAdDelay = 1.5f;
    static constexpr float kSceneDelay = 1.5f;

    eng::AudioSource* btnSound = nullptr;
    eng::GameObject* loading = nullptr;
    std::vector<eng::GameObject*> locks;  ///< entry i covers level i + 1
    eng::GameObject* selectionBtn = nullptr;
    eng::GameObject* lockedPanel = nullptr;
    std::shared_ptr<eng::AsyncOperation> async;

    void Start() override;

    void selectLevel(int num);
    bool checkIfLocked(int leveltoCheck);
    bool checkIfLocked1(int leveltoCheck);
    void toCharacterSelection();
    void showAd();
    void changeScene();
    void toGamePlay();
    void LoadScreen();
    void toVehicleSelection();
    void toModeSelection();
    void toMainMenu();

private:
    bool unlocked(const std::string& counterKey, int level);
    eng::Routine loadingRoutine();
};
