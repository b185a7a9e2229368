#pragma once
/// Finish line (own tag "Finish") or position marker (own tag "Item"): records the racers ("Player",
/// "Enemy") in the order they enter. At the finish each newcomer takes the next standings row and the
/// player's place decides the race; at a marker the player's count shows as the HUD place.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"

namespace eng {
class GameObject;
}
class GamePlayManager;

class PlayerCheckPoints : public eng::Component {
public:
    GamePlayManager* gpm = nullptr;                                 ///< found at start
    /// Racers in entry order (weak: a knocked-out racer's slot reads empty and matches nothing).
    std::vector<eng::Handle<eng::GameObject>> EnteredPlayers = std::vector<eng::Handle<eng::GameObject>>(5);
    int count = 0;                                                  ///< racers recorded
    bool playerPassed = false;                                      ///< the entrant being handled is the player
    std::vector<std::string> Names;                                 ///< opponent display names (at least five)
    std::string playerName = "You";                                 ///< used in debug lines only
    int num = 1;                                                    ///< index of the name drawn last
    int lastNum1 = 1, lastNum2 = 1, lastNum3 = 1, lastNum4 = 1, lastNum5 = 1;  ///< indices a draw must not return

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;

    /// Whether some slot of `array` holds `element` (an empty slot matches nothing).
    static bool myContain(const std::vector<eng::Handle<eng::GameObject>>& array, const eng::GameObject* element);
    /// Draws a new `num`: never the previous draw nor any lastNum.
    void getName();

    /// The finish or marker handling for an entering object (a racer or a tagged part of one).
    void enter(eng::GameObject& entrant);

private:
    bool record(eng::GameObject& entrant);
    void finish(eng::GameObject& racer, bool isPlayer);
    void marker(eng::GameObject& racer, bool isPlayer);
    void playerFinishes(int row, eng::GameObject& racer);
    void opponentFinishes(int row, eng::GameObject& racer);
};
