#pragma once
/// The rider showroom: the ten riders, riders 1 and 2 always open, the others 10,000 coins each; the race
/// starts from here three seconds after the press, with the play-button interstitial on the way.
#include "menus/Showroom.hpp"

class BikerSelection : public Showroom {
public:
    static constexpr float kAdDelay = 1.5f;
    static constexpr float kSceneDelay = 1.5f;

    BikerSelection();

    void toGamePlay();
    void showAd();
    void changeScene();
    void toLevelSelection();
    void toMainMenu();
    void toModeSelection();
    void toCharacterSelection();
    void toBikerSelection();

protected:
    Stock stock() const override;
};
