#pragma once
/// One volume of an overtake pair: when the "box" object leaves it before the level is complete, it
/// moves the player's place number by `step()`, hands over to its partner volume and prints the place.
#include <string>

#include "platform/core/Component.hpp"

namespace eng {
class GameObject;
class Text;
}  // namespace eng
class GamePlayManager;

class OvertakeTrigger : public eng::Component {
public:
    eng::Text* Dialog = nullptr;             ///< where the place is printed
    GamePlayManager* gpm = nullptr;          ///< holds PositionInt
    eng::GameObject* otherCollider = nullptr;  ///< the partner volume

    void OnTriggerExit(eng::Collider& other) override;
    /// The handling of an object leaving the volume.
    void leave(eng::GameObject& other);

    /// The place with its suffix for 1 to 7 ("1ST", "2ND", "3RD", "4TH"); "" otherwise.
    static std::string placeText(int place);

protected:
    /// +1 (the player drops a place) or −1 (gains one).
    virtual int step() const = 0;
};
