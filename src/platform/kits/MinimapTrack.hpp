#pragma once
/// The line of a track on the minimap: the minimap of the active track frames it and draws it under the
/// markers, so the player sees the whole course and where every racer is on it from the start.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/Color.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {

class MinimapTrack : public Component {
public:
    /// World positions along the course, start to finish, in order (only x and z are drawn).
    std::vector<Vector3> points;
    Color color = Color::white();
};

}  // namespace eng
