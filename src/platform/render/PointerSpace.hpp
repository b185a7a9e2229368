#pragma once
#include "platform/math/Vector3.hpp"

namespace eng {

/// The window as the pointer sees it: SDL gives mouse positions in window units from the top-left corner,
/// while the screen is drawn (and its widgets hit) in drawable pixels. On a high-density display the two
/// differ (a 1280×720 window may draw 2560×1440 pixels).
struct PointerSpace {
    int windowWidth = 1, windowHeight = 1;      ///< SDL_GetWindowSize
    int drawableWidth = 1, drawableHeight = 1;  ///< SDL_GL_GetDrawableSize

    /// A window point (x right, y down) in drawable pixels from the bottom-left corner.
    Vector3 toPixels(float x, float y) const;
    /// A movement in window units (x right, y down) in drawable pixels, y up.
    Vector2 toPixelDelta(float dx, float dy) const;
    /// A finger's position, normalised 0..1 over the window from its top-left, in drawable pixels from the
    /// bottom-left corner.
    Vector2 fingerToPixels(float nx, float ny) const;
};

}  // namespace eng
