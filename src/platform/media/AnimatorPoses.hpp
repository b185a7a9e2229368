#pragma once
/// Plays an animation controller's bool parameters as poses of the parts they name: while a parameter is
/// set, each of its parts eases towards its "on" pose (local position and Euler angles), and back towards
/// its "off" pose while it is clear, taking `seconds` for the whole way. A barrier's "goBack" swings its
/// arm, "goUp" lifts it; a drill's "isTrue" lowers the bit.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {

class Animator;

class AnimatorPoses : public Component {
public:
    struct Track {
        std::string parameter;
        Transform* part = nullptr;
        Vector3 offPosition, onPosition;
        Vector3 offEuler, onEuler;
        float seconds = 1.0f;
        float blend = 0.0f;  ///< 0 at the off pose, 1 at the on pose
        bool placed = false;  ///< the part has been put in its pose once
    };
    /// The controller whose parameters drive the parts (the one on this object when unset).
    Animator* animator = nullptr;
    std::vector<Track> tracks;

    void Start() override;
    void LateUpdate() override;
};

}  // namespace eng
