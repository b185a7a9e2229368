#pragma once
/// Holds two bodies (or a body and the world) in their pose at the moment the joint is made.
#include "platform/physics/Joint.hpp"

namespace eng {

class FixedJoint : public Joint {
public:
    FixedJoint() : Joint(Kind::Fixed) {}
};

}  // namespace eng
