#pragma once
/// A chain on a breakable joint: breaking it fails the race.
#include "platform/core/Component.hpp"

class ChainBreak : public eng::Component {
public:
    void OnJointBreak(float breakForce) override;
};
