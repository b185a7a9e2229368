/*
 * Runs four lamps through a ring of timed steps, each setting the whole row and scheduling its
 * successor. The pattern is lamp 1, lamps 1 and 2, lamp 3, lamps 3 and 4, so a round takes 0.4 s.
 */
#include "scenery/SirenScript.hpp"

#include "platform/core/Debug.hpp"
#include "platform/core/GameObject.hpp"

namespace {
constexpr float kStep = 0.1f;
}

void SirenScript::Start() {
    // `lit` indexes four entries unchecked, so a shorter list must not start the chain.
    if (siren.size() < 4) {
        eng::Debug::LogError("SirenScript on '" + gameObject().name + "' needs four lamps; it stays dark");
        return;
    }
    stepOne();
}

// Sets the lamps that go dark as well, so a step need not know which came before; null entries are
// skipped.
void SirenScript::lit(bool a, bool b, bool c, bool d) {
    const bool on[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
        if (siren[static_cast<std::size_t>(i)]) siren[static_cast<std::size_t>(i)]->SetActive(on[i]);
}

void SirenScript::stepOne() {
    lit(true, false, false, false);
    Invoke(&SirenScript::stepTwo, kStep);
}
void SirenScript::stepTwo() {
    lit(true, true, false, false);
    Invoke(&SirenScript::stepThree, kStep);
}
void SirenScript::stepThree() {
    lit(false, false, true, false);
    Invoke(&SirenScript::stepFour, kStep);
}
void SirenScript::stepFour() {
    lit(false, false, true, true);
    Invoke(&SirenScript::stepOne, kStep);
}
