#pragma once
#include "platform/core/Component.hpp"
#include "platform/math/Color.hpp"

#include <vector>

namespace eng {

/// A poly-line drawn between points (a laser sight, a tow rope).
class LineRenderer : public Component {
public:
    std::vector<Vector3> positions;
    float width = 0.05f;
    Color color = Color::white();
    void SetPosition(int i, Vector3 p) {
        if (i >= 0 && static_cast<std::size_t>(i) < positions.size()) positions[static_cast<std::size_t>(i)] = p;
    }
};

}  // namespace eng
