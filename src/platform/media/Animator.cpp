/*
 * Looks up parameters and bones by name and, when animated, runs the IK callback on the object's
 * components before clearing triggers; enabling registers the animator with its scene's
 * AnimationSystem.
 */
#include "platform/media/Animator.hpp"

#include "platform/core/Engine.hpp"
#include "platform/media/AnimationSystem.hpp"

namespace eng {

namespace {
// A name that was never set reads as def, and the lookup adds no entry.
template <class M, class V> V read(const M& m, std::string_view k, V def) {
    auto it = m.find(k);
    return it == m.end() ? def : it->second;
}
}  // namespace

bool Animator::GetBool(std::string_view n) const { return read(bools_, n, false); }
float Animator::GetFloat(std::string_view n) const { return read(floats_, n, 0.0f); }
int Animator::GetInteger(std::string_view n) const { return read(ints_, n, 0); }
bool Animator::GetTrigger(std::string_view n) const { return read(triggers_, n, false); }

Transform* Animator::GetBoneTransform(std::string_view bone) const { return read(bones, bone, (Transform*)nullptr); }

void Animator::OnEnable() { gameObject().scene().system<AnimationSystem>().add(*this); }

void Animator::animate() {
    if (ikPass) {
        auto& comps = gameObject().components();
        for (std::size_t i = 0; i < comps.size(); ++i)
            if (comps[i]->isActiveAndEnabled()) comps[i]->OnAnimatorIK(0);
    }
    // Cleared after the callbacks so they can still read triggers; one set inside a callback is
    // cleared here too.
    for (auto& [name, set] : triggers_) set = false;
}

}  // namespace eng
