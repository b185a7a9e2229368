#pragma once
/// One section of a skid-mark strip: where it lies, how dark it is and which section it continues.
#include "platform/math/Vector3.hpp"
#include "platform/media/Mesh.hpp"

struct MarkSection {
    eng::Vector3 pos;      ///< centre on the ground, world
    eng::Vector3 normal;   ///< ground normal
    eng::Vector4 tangent;  ///< strip's sideways direction, w = 1
    eng::Vector3 posl;     ///< left edge point
    eng::Vector3 posr;     ///< right edge point
    float intensity = 0.0f;  ///< darkness, 0..1
    int lastIndex = -1;      ///< the section it continues, or -1 at a strip's start
};
