#pragma once
/// An animation controller as game code drives it: named bool, float, int and trigger parameters, a
/// speed, humanoid bones by name, and inverse-kinematics goals set in the IK pass.
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Component.hpp"

namespace eng {

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

class Animator : public Component {
public:
    float speed = 1.0f;
    /// Whether OnAnimatorIK runs for the components of this object in the animation pass.
    bool ikPass = true;
    /// Humanoid bones by name ("Head", "Spine", "RightHand"…), wired by the scene.
    std::map<std::string, Transform*, std::less<>> bones;

    void SetBool(std::string_view name, bool v) { bools_.insert_or_assign(std::string(name), v); }
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float v) { floats_.insert_or_assign(std::string(name), v); }
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int v) { ints_.insert_or_assign(std::string(name), v); }
    int GetInteger(std::string_view name) const;
    void SetTrigger(std::string_view name) { triggers_.insert_or_assign(std::string(name), true); }
    void ResetTrigger(std::string_view name) { triggers_.insert_or_assign(std::string(name), false); }
    /// Whether the trigger is set; the animation pass consumes triggers.
    bool GetTrigger(std::string_view name) const;
    /// Plays a state by name (kept as `currentState`).
    void Play(std::string_view state) { currentState = std::string(state); }
    std::string currentState;

    Transform* GetBoneTransform(std::string_view bone) const;
    void SetIKPosition(AvatarIKGoal goal, Vector3 p) { ik_[static_cast<int>(goal)].position = p; }
    void SetIKRotation(AvatarIKGoal goal, Quaternion q) { ik_[static_cast<int>(goal)].rotation = q; }
    void SetIKPositionWeight(AvatarIKGoal goal, float w) { ik_[static_cast<int>(goal)].positionWeight = w; }
    void SetIKRotationWeight(AvatarIKGoal goal, float w) { ik_[static_cast<int>(goal)].rotationWeight = w; }
    Vector3 GetIKPosition(AvatarIKGoal goal) const { return ik_[static_cast<int>(goal)].position; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return ik_[static_cast<int>(goal)].positionWeight; }
    void SetLookAtPosition(Vector3 p) { lookAt = p; }
    void SetLookAtWeight(float w) { lookAtWeight = w; }
    Vector3 lookAt;
    float lookAtWeight = 0;

    void OnEnable() override;
    /// The animation pass for this animator: IK callbacks of its object's components, then triggers consumed.
    void animate();

private:
    struct Goal {
        Vector3 position;
        Quaternion rotation;
        float positionWeight = 0, rotationWeight = 0;
    };
    std::map<std::string, bool, std::less<>> bools_, triggers_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
    Goal ik_[4];
};

}  // namespace eng
