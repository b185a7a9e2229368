/*
 * A component that borrows the transform it faces; a null target means no turning.
 */
#pragma once
/// Keeps facing its target.
#include "platform/core/Component.hpp"

namespace eng {
class Transform;
}

class MyLookAt : public eng::Component {
public:
    eng::Transform* target = nullptr;
    void Update() override;
};
