#pragma once
/// The visible wheels of a bike and the axles the suspension moves.
namespace eng {
class Transform;
}

struct ConnectWheel {
    eng::Transform* wheelFront = nullptr;  ///< visible front wheel
    eng::Transform* wheelBack = nullptr;   ///< visible back wheel
    eng::Transform* AxleFront = nullptr;   ///< visible front axle
    eng::Transform* AxleBack = nullptr;    ///< visible back axle
};
