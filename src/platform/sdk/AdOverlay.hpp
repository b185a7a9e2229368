#pragma once
/// What the simulated ad networks have on screen, as a real advert would stand there: a full-screen
/// interstitial or rewarded video over everything with its countdown and close button, banner strips and
/// the medium rectangle at their positions and sizes. While a full-screen advert is up it takes every
/// press: its close button closes it (a rewarded one closed early pays nothing, as the simulation decides),
/// a tap elsewhere is a tap on the advert. A shown banner takes the presses that land on it.
/// Sizes are the networks' points, scaled to the screen like the UI's reference canvas.
#include <string>
#include <vector>

#include "platform/math/Vector3.hpp"
#include "platform/ui/Rect.hpp"

namespace eng {

class SdkRuntime;

class AdOverlay {
public:
    struct Part {
        enum class Kind { FullScreen, Countdown, CloseButton, Banner, MediumRectangle };
        Kind kind = Kind::FullScreen;
        Rect rect;         ///< screen pixels, origin top-left
        std::string text;  ///< what it says: the advert's line, the countdown
        std::string network;
    };

    /// The parts on a screen of that size, back to front.
    static std::vector<Part> parts(const SdkRuntime& runtime, int screenWidth, int screenHeight);
    /// A finger at `point` going down or lifting: whether an advert took it.
    static bool press(SdkRuntime& runtime, Vector2 point, bool down, int screenWidth, int screenHeight);
    /// Points to pixels on a screen of that size (the UI's width-and-height match against 1280x720).
    static float pointScale(int screenWidth, int screenHeight);
};

}  // namespace eng
