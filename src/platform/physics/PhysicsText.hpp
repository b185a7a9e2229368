#pragma once
/// Vectors as the physics log lines print them.
#include <string>

#include "platform/math/Vector3.hpp"

namespace eng {

class PhysicsText {
public:
    /// "(x, y, z)" with the shortest digits that read back as the same numbers.
    static std::string of(Vector3 v);
};

/// Shorthand for PhysicsText::of.
inline std::string text(Vector3 v) { return PhysicsText::of(v); }

}  // namespace eng
