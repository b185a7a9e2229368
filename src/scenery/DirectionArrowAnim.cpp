/*
 * Shows three arrows in turn through a chain of timed calls: a step lights its arrow, then
 * schedules the next one, and the third leads back to the first. `Start` begins the chain only
 * when the list is long enough.
 */
#include "scenery/DirectionArrowAnim.hpp"

#include "platform/core/Debug.hpp"
#include "platform/core/GameObject.hpp"

void DirectionArrowAnim::Start() {
    if (Arrows.size() < 3) {
        eng::Debug::LogError("DirectionArrowAnim on '" + gameObject().name + "' needs three arrows; it stays still");
        return;
    }
    stepOne();
}

// Indexes three entries without a size check, so the check in `Start` must pass first. A null
// entry is skipped and leaves its step dark.
void DirectionArrowAnim::showOnly(std::size_t lit) {
    for (std::size_t i = 0; i < 3; ++i)
        if (Arrows[i]) Arrows[i]->SetActive(i == lit);
}

void DirectionArrowAnim::stepOne() {
    showOnly(0);
    Invoke(&DirectionArrowAnim::stepTwo, interval);
}

void DirectionArrowAnim::stepTwo() {
    showOnly(1);
    Invoke(&DirectionArrowAnim::stepThree, interval);
}

void DirectionArrowAnim::stepThree() {
    showOnly(2);
    Invoke(&DirectionArrowAnim::stepOne, interval);
}
