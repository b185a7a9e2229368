#pragma once
/// Where the parts of the bike model and its rider sit, read from the "model" section of data/bikes.json:
/// body box, wheels, handlebar, pegs, lights, camera viewpoints, surfaces and the rider's limbs.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {
class DataFile;
}

struct BikeLayout {
    /// A box: centre and size, in its parent's frame.
    struct Box {
        eng::Vector3 center;
        eng::Vector3 size{1, 1, 1};
    };
    /// One body part of the rider.
    struct Limb {
        std::string name;
        std::string shape;  ///< "box", "sphere" or "capsule"
        eng::Vector3 position;
        eng::Vector3 size{0.1f, 0.1f, 0.1f};  ///< box size; sphere diameter in x; capsule width in x, length on its long axis
        float mass = 1.0f;
    };
    /// A camera viewpoint on the bike.
    struct View {
        eng::Vector3 position;
        eng::Vector3 angles;
    };
    /// A ground surface the wheels know.
    struct Surface {
        std::string tag;
        bool dust = false;
        eng::Color color;
        std::string brakeSound, groundSound;
    };

    int bikeLayer = 8;             ///< layer of the bike's colliders
    int riderLayer = 9;            ///< layer of the rider's colliders
    Box body;                      ///< the bike's collision box
    eng::Vector3 wheelFront;       ///< front axle at full compression
    eng::Vector3 wheelBack;        ///< back axle at full compression
    eng::Vector3 handlebar;        ///< handlebar pivot
    float grip = 0.3f;             ///< half the handlebar width
    eng::Vector3 footPeg;          ///< right peg (the left one mirrors it)
    eng::Vector3 brakeLight;       ///< brake light
    eng::Vector3 exhaust;          ///< right exhaust (boost flame; the left one mirrors it)
    std::vector<View> views;       ///< camera viewpoints
    std::vector<Surface> surfaces; ///< known ground surfaces
    eng::Vector3 seat;             ///< rider's seat on the visible body
    Box riderTrigger;              ///< volume that meets traffic
    std::vector<Limb> limbs;       ///< rider's body parts

    /// The file that holds the layout (and the bikes' tunings), relative to the content folder.
    static constexpr std::string_view fileName = "bikes.json";
    /// The layout of data/bikes.json; throws eng::DataError.
    static BikeLayout load();
    /// The layout of a parsed file; throws eng::DataError.
    static BikeLayout read(const eng::DataFile& file);
};
