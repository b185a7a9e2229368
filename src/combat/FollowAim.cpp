#include "combat/FollowAim.hpp"

#include "combat/MuzzleFire.hpp"

void FollowAim::LateUpdate() {
    const eng::Transform* a = aim.get();
    const MuzzleFire* g = gun.get();
    if (a && g && g->shouldShow)
        transform().setRotation(a->rotation());
    else if (!(transform().localRotation() == eng::Quaternion::identity()))
        // The zone leaves its aim facing the world's north when the target goes; the gun on the bars
        // faces the way the bike does.
        transform().setLocalRotation(eng::Quaternion::identity());
}
