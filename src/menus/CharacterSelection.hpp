#pragma once
/// The bike showroom: the ten trail bikes, bike 1 always open, bikes 2 to 10 bought with coins; the way on
/// is the rider showroom, three seconds after the press under the medium-rectangle advert.
#include "menus/Showroom.hpp"

class CharacterSelection : public Showroom {
public:
    static constexpr float kSceneDelay = 3.0f;

    CharacterSelection();

    void toBikerSelection();
    void changeScene();
    void toLevelSelection();
    void toGamePlay();
    void toMainMenu();
    void toModeSelection();

protected:
    Stock stock() const override;
};
