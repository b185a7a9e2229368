#pragma once
/// A per-scene engine service (physics world, animation pass) that the frame loop steps at its moments.
namespace eng {

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// After the FixedUpdate pass of each fixed step: simulate and send the step's messages.
    virtual void fixedStep(float dt) {}
    /// After the routine pass, before LateUpdate.
    virtual void animationPass() {}
    /// At the end of the frame, after destroyed objects are gone.
    virtual void endOfFrame() {}
};

}  // namespace eng
