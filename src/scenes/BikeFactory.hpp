#pragma once
/// Builds a player's bike (body, wheels, handlebar, lights, sounds, dust, camera viewpoints) with its rider
/// on an object, from the tuning and the model layout of data/bikes.json. The test ground places one bike
/// with it; the race scene places all ten.
#include <string>

#include "bike/ControlMode.hpp"

namespace eng {
class Animator;
class GameObject;
class Rigidbody;
}  // namespace eng

class BikeAnimation;
class BikeControl;
class PoliceLights;
struct BikeLayout;
struct BikeTuning;

/// What the factory made, for the scene to wire up.
struct BikeParts {
    eng::GameObject* bike = nullptr;
    BikeControl* control = nullptr;
    eng::Rigidbody* body = nullptr;
    BikeAnimation* rider = nullptr;
    PoliceLights* police = nullptr;
};

/// Choices a scene makes about a bike.
struct BikeBuildOptions {
    bool withRider = true;                      ///< seat a rider model on it
    bool policeLights = false;                  ///< carry police lights and a siren
    bool activeControl = true;                  ///< take controls from the start
    ControlMode controlMode = ControlMode::touch;  ///< on-screen controls (and the autopilot) by default
    /// The bike's model file (data/models/), its nodes hung on the body, the fork and the wheels; empty:
    /// "bikeNN" after the bike's number.
    std::string model{};
    /// A rider model hung on the rig's limbs; empty: none (the race dresses the rider in its outfits).
    std::string riderModel{};
};

class BikeFactory {
public:
    /// Dresses `root` as bike `bikeNumber` (1..10) of data/bikes.json; throws eng::DataError.
    static BikeParts build(eng::GameObject& root, int bikeNumber, const BikeBuildOptions& options = {});
    /// Dresses `root` from a tuning and a layout already read.
    static BikeParts build(eng::GameObject& root, const BikeTuning& tuning, const BikeLayout& layout,
                           const BikeBuildOptions& options = {});

    /// "bike03" for bike 3: the model file of a bike.
    static std::string modelName(int bikeNumber);
    /// Gives `part` a model to draw.
    static void dress(eng::GameObject& part, const std::string& model);
    /// Puts a body model on the rider's rig: `body` draws each node of `model` at the rig's bone of its name.
    static void dressRider(const eng::Animator& rig, eng::GameObject& body, const std::string& model);

private:
    static void dressBike(BikeParts& parts, const std::string& model);
    static void buildBody(BikeParts& parts, const BikeTuning& tuning, const BikeLayout& layout);
    static void buildWheels(BikeParts& parts, const BikeLayout& layout);
    static void buildEffects(BikeParts& parts, const BikeLayout& layout);
    static void buildViews(BikeParts& parts, const BikeLayout& layout);
    static void buildPoliceLights(BikeParts& parts, const BikeLayout& layout);
    static void buildRider(BikeParts& parts, const BikeLayout& layout);
};
