#pragma once
/// Builds an opponent car on a fresh object: its body and collision box, four wheel colliders, the car
/// controller with its tuning and, unless asked otherwise, the AI driver. The race scene and the test track
/// place their cars with it.
#include <string>

struct CarTuning;
class Drovak_CarControllerV3;

namespace eng {
class GameObject;
}

class CarFactory {
public:
    struct Options {
        /// Tag of the car's object ("Enemy" for opponents, "Player" for a car that others chase).
        std::string tag = "Enemy";
        /// Give the car an AI driver.
        bool withDriver = true;
        /// The body's model file (data/models/), drawn at the car's origin; empty: none.
        std::string model;
    };

    /// Dresses `root` as a car of `tuning`; returns its controller.
    static Drovak_CarControllerV3& build(eng::GameObject& root, const CarTuning& tuning, const Options& options);
    static Drovak_CarControllerV3& build(eng::GameObject& root, const CarTuning& tuning) {
        return build(root, tuning, Options{});
    }
};
