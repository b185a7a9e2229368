/*
 * Switches on the first panel of the list; an empty list or a null first entry only logs an error.
 */
#include "ads/CrossPromotion.hpp"

#include "platform/core/Debug.hpp"
#include "platform/core/GameObject.hpp"

void CrossPromotion::CallCrossPromoAd() {
    if (AdsArray.empty() || !AdsArray.front()) {
        eng::Debug::LogError("CrossPromotion on '" + gameObject().name + "' has no promotion panel to show");
        return;
    }
    AdsArray.front()->SetActive(true);
}
