#pragma once
/// Bars that stand in the world over what they belong to, such as an enemy's health bar: a slider that
/// sits under no canvas, in a holder object placed above its owner. Each shows on the screen where the
/// holder's world position lands as the viewing camera sees it, a fixed size on the screen, and only
/// while the slider is shown and the point is in front of the camera.
#include <optional>
#include <vector>

#include "platform/math/Vector3.hpp"
#include "platform/ui/Rect.hpp"

namespace eng {

class Camera;
class Slider;

class WorldBars {
public:
    struct Bar {
        const Slider* slider = nullptr;
        Rect rect;         ///< screen pixels, origin top-left
        float fill = 0;    ///< the slider's value in its range, 0..1
        float depth = 0;   ///< distance in front of the camera
    };
    /// Reference units of the 1280x720 canvas, scaled like the screen UI.
    static constexpr float kWidth = 90.0f, kHeight = 12.0f;

    /// Pixel (from the top left) where a world point lands on a screen of that size; empty when the point
    /// is behind the camera, on its near plane or beyond its far plane.
    static std::optional<Vector3> project(const Camera& camera, Vector3 world, int screenWidth, int screenHeight);
    /// The camera the screen shows: the enabled one with the highest depth, or none.
    static const Camera* viewer();
    /// Every world bar of the scene, shown or not (a slider under no canvas). Changes only when objects or
    /// components come or go, so a caller may keep the list until then.
    static std::vector<Slider*> all();
    /// Those of `sliders` shown on a screen of that size as `camera` sees them, the farthest first
    /// (nearer ones are drawn over them).
    static std::vector<Bar> place(const std::vector<const Slider*>& sliders, const Camera& camera, int screenWidth,
                                  int screenHeight);
};

}  // namespace eng
