#pragma once
/// A developer aid: says in the log when its screen is switched on or off.
#include "platform/core/Component.hpp"

class MyTest : public eng::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};
