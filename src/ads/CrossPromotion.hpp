#pragma once
/// Shows the locally built promotion panel.
#include <vector>

#include "platform/core/Component.hpp"

class CrossPromotion : public eng::Component {
public:
    std::vector<eng::GameObject*> AdsArray;
    /// Activates the first panel (for a button or an animation event).
    void CallCrossPromoAd();
};
