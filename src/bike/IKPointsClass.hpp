#pragma once
/// Where the rider's hands and feet are pinned on the bike.
namespace eng {
class Transform;
}

struct IKPointsClass {
    eng::Transform* rightHand = nullptr;  ///< right grip
    eng::Transform* leftHand = nullptr;   ///< left grip
    eng::Transform* rightFoot = nullptr;  ///< right peg
    eng::Transform* leftFoot = nullptr;   ///< left peg
};
