/*
 * Each enabling starts a coroutine that waits, then switches the component's own object off.
 */
#include "ads/DisableAdUi.hpp"

#include "platform/core/GameObject.hpp"

namespace {
constexpr float kShowSeconds = 0.95f;
}

void DisableAdUi::OnEnable() { StartCoroutine(hideSoon()); }

eng::Routine DisableAdUi::hideSoon() {
    co_await eng::Seconds(kShowSeconds);
    gameObject().SetActive(false);
}
