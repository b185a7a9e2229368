#pragma once
/// The HUD widgets the bike camera fills in.
namespace eng {
class Image;
class Text;
}  // namespace eng

struct BikeUIClass {
    eng::Image* tachometerNeedle = nullptr;  ///< needle of the engine-speed dial
    eng::Image* barShiftGUI = nullptr;       ///< boost reserve bar
    eng::Text* speedText = nullptr;          ///< speed
    eng::Text* GearText = nullptr;           ///< gear label
};
