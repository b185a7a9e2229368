#pragma once
/// Scene wiring for what drives along a route over the land (trams, traffic): after its mover has moved it
/// each frame, the object's height is set so that its two axles stand on the ground below them, and its
/// `body` (the child that carries its model, and its solid shell where it has one) is pitched to the slope
/// between them. The object itself keeps the orientation its upright keeper gives it.
#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"

class GroundFollow : public eng::Component {
public:
    eng::Handle<eng::Transform> body;  ///< tilted with the ground; none: only the height follows
    float wheelbase = 2.6f;            ///< metres between the front and the rear axle along the object's forward
    int groundLayers = ~0;             ///< what counts as ground
    float reach = 40.0f;               ///< metres above and below the object searched

    void LateUpdate() override;
};
