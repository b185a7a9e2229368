#pragma once
/// The HUD's gap to the ghost: each time the player passes a checkpoint it shows how far ahead ("-1.4 s")
/// or behind ("+0.8 s") of the best run the player is there. It only reads the race.
#include <vector>

#include "platform/core/Component.hpp"

namespace eng {
class GameObject;
class Text;
}  // namespace eng
class GamePlayManager;

class GhostGap : public eng::Component {
public:
    std::vector<double> ghostTimes;  ///< the best run's race time at each checkpoint, in order
    GamePlayManager* gpm = nullptr;  ///< whose last checkpoint is watched
    eng::Text* text = nullptr;       ///< where the gap is shown
    std::vector<double> gaps;        ///< the gap at each checkpoint passed so far, s (negative: ahead)

    /// How a gap reads on the HUD.
    static std::string display(double gap);

    void LateUpdate() override;

private:
    std::vector<const eng::GameObject*> passed_;
};
