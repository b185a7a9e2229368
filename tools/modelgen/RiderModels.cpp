/*
 * Builds ten rider models from one limb layout, varying the colours and, for every second rider,
 * the torso's width. make() opens a node for each limb and hands that node's builder to a drawing
 * function picked by the limb's name. The drawing functions work around the node's own origin and
 * take their proportions from the limb's size, so a changed layout reshapes the riders without
 * edits here. Nothing is carried from one rider to the next; the palette and the outfit table are
 * constants.
 */
#include "RiderModels.hpp"

#include <cstdio>

#include "ModelSketch.hpp"

using eng::Color;
using eng::Quaternion;
using eng::Vector3;

namespace {

// The rows of kOutfits fill these fields by position, so reordering them would silently recolour
// the riders.
struct Outfit {
    Color jacket, trousers, helmet, accent, boots;
};

const Color kBlack{0.08f, 0.08f, 0.09f}, kWhite{0.95f, 0.95f, 0.95f}, kGrey{0.45f, 0.45f, 0.48f};

// In the order of the outfits in data/race.json: Red Enduro, Teal Enduro, Black Trail, Violet Trail,
// Orange Motocross, Lime Motocross, Camo Rally, Sky Rally, Gold Works, Pearl Works.
const Outfit kOutfits[10] = {
    {{0.85f, 0.1f, 0.1f}, kBlack, {0.95f, 0.2f, 0.15f}, kWhite, kBlack},
    {{0.05f, 0.6f, 0.6f}, {0.1f, 0.25f, 0.3f}, {0.1f, 0.8f, 0.8f}, kWhite, kWhite},
    {{0.12f, 0.12f, 0.13f}, {0.2f, 0.2f, 0.22f}, kBlack, {0.95f, 0.8f, 0.1f}, kBlack},
    {{0.5f, 0.15f, 0.7f}, kBlack, {0.7f, 0.3f, 0.9f}, kWhite, kGrey},
    {{0.98f, 0.5f, 0.05f}, kWhite, {1.0f, 0.6f, 0.1f}, kBlack, kWhite},
    {{0.5f, 0.85f, 0.1f}, kBlack, {0.6f, 0.95f, 0.15f}, kBlack, kBlack},
    {{0.35f, 0.4f, 0.2f}, {0.45f, 0.38f, 0.25f}, {0.3f, 0.35f, 0.18f}, {0.6f, 0.5f, 0.3f}, {0.3f, 0.2f, 0.12f}},
    {{0.4f, 0.7f, 0.95f}, kWhite, {0.55f, 0.8f, 1.0f}, {0.1f, 0.3f, 0.7f}, kWhite},
    {{0.85f, 0.65f, 0.15f}, kBlack, {0.95f, 0.8f, 0.2f}, kBlack, kBlack},
    {{0.93f, 0.92f, 0.88f}, {0.85f, 0.84f, 0.8f}, kWhite, {0.7f, 0.15f, 0.2f}, kGrey},
};


// size is the limb's full extent, centred on the origin. The two jacket blocks meet at -0.14 h:
// the chest runs from there up to 0.5 h, the waist down to -0.5 h.
void torso(ShapeBuilder s, const Outfit& o, Vector3 size, bool female) {
    const float w = size.x * (female ? 0.88f : 1.0f), h = size.y, d = size.z;
    // Chest wider than the waist: two blocks.
    s.box({0, h * 0.18f, 0}, {w, h * 0.64f, d}, o.jacket);
    // The waist factor applies to a width that is already narrowed: 0.88 × 0.82 gives about 0.72
    // of size.x for the female body, against 0.9 for the male.
    s.box({0, -h * 0.32f, 0}, {w * (female ? 0.82f : 0.9f), h * 0.36f, d * 0.92f}, o.jacket);
    // Two per cent larger than the chest in X and Z, so the stripe's faces lie outside the
    // jacket's instead of in the same plane.
    s.box({0, h * 0.08f, 0}, {w * 1.02f, h * 0.1f, d * 1.02f}, o.accent);             // chest stripe
    s.box({0, h * 0.05f, -d * 0.52f}, {w * 0.55f, h * 0.35f, 0.01f}, kWhite);         // back number plate
    s.box({0, -h * 0.46f, 0}, {w * 0.92f, h * 0.1f, d * 0.95f}, o.trousers);          // belt line
    s.box({0, h * 0.5f, 0.0f}, {w * 0.45f, h * 0.06f, d * 0.7f}, o.accent);           // collar
    for (float side : {-1.0f, 1.0f})                                                  // shoulder pads
        s.sphere({side * w * 0.45f, h * 0.42f, 0}, {w * 0.2f, h * 0.1f, d * 0.55f}, 3, 6, o.accent);
}

void head(ShapeBuilder s, const Outfit& o, float diameter) {
    // The helmet's half-width is 0.55 of the limb's width rather than 0.5, so it comes out a tenth
    // wider than the limb itself.
    const float r = diameter * 0.55f;
    s.sphere({0, 0, 0}, {r, r * 1.05f, r * 1.1f}, 5, 10, o.helmet);
    s.box({0, r * 0.15f, r * 0.85f}, {r * 1.3f, r * 0.45f, r * 0.35f}, kBlack);                // goggles
    // The goggles' front is at 1.025 r and the lens's at r + 0.005, so the lens stands proud only
    // while r is below 0.2.
    s.box({0, r * 0.15f, r * 1.0f}, {r * 1.1f, r * 0.3f, 0.01f}, {0.6f, 0.75f, 0.9f});         // lens
    s.wedge({0, -r * 0.55f, r * 0.75f}, {r * 0.9f, r * 0.5f, r * 0.6f}, r * 0.3f, o.accent);  // chin guard
    s.wedge({0, r * 0.75f, r * 0.7f}, {r * 1.2f, r * 0.12f, r * 0.9f}, r * 0.05f, o.accent,   // peak
            Quaternion::Euler(-12, 0, 0));
    s.box({0, r * 0.95f, -r * 0.1f}, {r * 0.25f, r * 0.15f, r * 1.6f}, o.accent);             // helmet stripe
}

// An arm along the rig's forward axis: sleeve, elbow pad, glove at the handlebar end.
void arm(ShapeBuilder s, const Outfit& o, Vector3 size) {
    // The arm's length is taken from Z and its thickness from X. Sleeve and glove tubes meet at
    // 0.3 of the length, so both calls must change together.
    const float len = size.z, r = size.x * 0.5f;
    s.tube({0, 0, -len * 0.5f}, {0, 0, len * 0.3f}, r, o.jacket, 6);
    s.sphere({0, 0, -len * 0.05f}, {r * 1.15f, r * 1.15f, r * 1.4f}, 3, 6, o.accent);
    s.tube({0, 0, len * 0.3f}, {0, 0, len * 0.5f}, r * 0.95f, kBlack, 6);
    s.box({0, 0, len * 0.47f}, {r * 1.9f, r * 1.3f, r * 1.2f}, o.accent);
}

// A leg along the rig's up axis: trousers, knee guard, a tall boot with its toe forward.
void leg(ShapeBuilder s, const Outfit& o, Vector3 size) {
    const float len = size.y, r = size.x * 0.5f;
    s.tube({0, len * 0.5f, 0}, {0, -len * 0.2f, 0}, r, o.trousers, 6);
    s.box({0, len * 0.08f, r * 0.7f}, {r * 1.5f, len * 0.18f, r * 0.7f}, o.accent);
    // Slightly thicker than the trouser tube that ends at the same height, which gives the boot a
    // visible rim.
    s.tube({0, -len * 0.2f, 0}, {0, -len * 0.5f, 0}, r * 1.08f, o.boots, 6);
    s.box({0, -len * 0.46f, r * 0.9f}, {r * 1.6f, len * 0.1f, r * 2.4f}, o.boots);
    // The toe block and the sole both end at 2.1 r in front (0.9 + 1.2 and 0.5 + 1.6), while the
    // sole alone reaches back to -1.1 r behind the heel.
    s.box({0, -len * 0.5f, r * 0.5f}, {r * 1.8f, len * 0.03f, r * 3.2f}, kBlack);  // sole
}

}  // namespace

std::vector<eng::Model> RiderModels::make(const BikeLayout& layout) {
    std::vector<eng::Model> out;
    // The count must match the size of kOutfits, which is indexed by i below.
    for (int i = 0; i < 10; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "rider%02d", i + 1);
        ModelSketch m(name);
        // i starts at 0 while names start at 1, so i = 1, which is "rider02", is the first female
        // body.
        const bool female = i % 2 == 1;
        for (const BikeLayout::Limb& limb : layout.limbs) {
            // A ShapeBuilder holds only a reference to its part, so the copies passed by value
            // below still add to this same node.
            ShapeBuilder s = m.node(limb.name, limb.position);
            // Arms and legs are matched by a case-sensitive substring, which lets one branch serve
            // both sides. A limb that matches no test still gets a plain jacket-coloured box.
            if (limb.name == "Torso") torso(s, kOutfits[i], limb.size, female);
            else if (limb.name == "Head") head(s, kOutfits[i], limb.size.x);
            else if (limb.name.find("Arm") != std::string::npos) arm(s, kOutfits[i], limb.size);
            else if (limb.name.find("Leg") != std::string::npos) leg(s, kOutfits[i], limb.size);
            else s.box({}, limb.size, kOutfits[i].jacket);
        }
        out.push_back(m.finish());
    }
    return out;
}
