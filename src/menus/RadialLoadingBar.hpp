#pragma once
/// The loading overlay's radial bar. It has no behaviour of its own: the overlay's look and motion are
/// scene data, which the window's renderer animates from these values.
#include "platform/core/Component.hpp"

class RadialLoadingBar : public eng::Component {
public:
    eng::Transform* loadingBar = nullptr;
    float currentAmount = 0;
    float speed = 0;
};
