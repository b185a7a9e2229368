#pragma once
/// What the two showrooms share: ten entries on a stage under the orbit camera rig, browsed with wrap-around
/// both ways, each either unlocked (select button) or priced (lock badge, price label, buy button), bought
/// with the stored coins. The bike showroom and the rider showroom differ only in what `stock` says and in
/// their ways out.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"

namespace eng {
class AudioSource;
class Text;
}  // namespace eng

class Showroom : public eng::Component {
public:
    eng::AudioSource* btnSound = nullptr;
    eng::GameObject* loading = nullptr;
    std::vector<eng::GameObject*> characters;  ///< entry k − 1 is entry k of the showroom
    eng::GameObject* lockImg = nullptr;
    eng::Text* costTxt = nullptr;
    eng::Text* notEnoughTxt = nullptr;
    eng::Text* completeTxt = nullptr;
    eng::GameObject* cam = nullptr;  ///< carries the orbit camera rig
    eng::GameObject* selectBtn = nullptr;
    eng::GameObject* unlockBtn = nullptr;
    eng::GameObject* completionPanel = nullptr;
    eng::GameObject* notEnoughPanel = nullptr;
    int currentCharacter = 0;
    eng::Text* coinsText = nullptr;
    /// Price in coins of entry k at k − 1; 0 = never locked. The labels show these prices grouped.
    std::vector<int> prices;

    void Start() override;
    void LateUpdate() override;

    void nextCar();
    void prevCar();
    void buyVehicle();
    void toggleCompletePanel(bool var);
    void toggleCompletionPanel(bool val);
    void toggleNotEnoughPanel(bool val);

protected:
    /// What differs between the two showrooms.
    struct Stock {
        int* active;                            ///< the choice the showroom writes
        const std::string& (*key)(int);         ///< unlock key of entry k
        const char* bought;                     ///< purchase message
        const char* notEnough;                  ///< not-enough-coins message
        bool hideLabelAfterPurchase;            ///< else the label reads "Unlocked" and stays shown
    };
    virtual Stock stock() const = 0;

    void display(int k);
    bool isUnlocked(int k) const;
    int price(int k) const;
    void leaveFor(const char* scene);
};
