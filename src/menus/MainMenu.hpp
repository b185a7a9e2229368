#pragma once
/// The main menu: seeds the stored progress on a first run, names the player, shows the coins, leads to
/// mode selection with its adverts over a fixed three seconds, opens the store links, and asks before the
/// app quits on the back key (once the consent dialog has been answered).
#include "platform/core/Component.hpp"

namespace eng {
class AudioSource;
class Text;
}  // namespace eng

class MainMenu : public eng::Component {
public:
    static constexpr float kAdDelay = 1.5f;     ///< press to the play-button interstitial
    static constexpr float kSceneDelay = 1.5f;  ///< interstitial to the scene change

    eng::AudioSource* btnSound = nullptr;
    eng::GameObject* exitPanel = nullptr;
    eng::GameObject* loading = nullptr;
    eng::Text* coins = nullptr;
    eng::GameObject* nameDialog = nullptr;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void toModeSelection();
    void showAd();
    void changeScene();
    void toCharacterSelection();
    void toLevelSelection();
    void toVehicleSelection();
    void RateUs();
    void MoreApps();
    void toggleExitScreen(bool val);
    void YesExit();
    void NoResumePlay();
    void playerName();
};
