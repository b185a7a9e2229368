/*
 * Builds the fixed set of track props, from gates and marshal to scenery and the turntable. Each
 * function names a model, opens a single node in it, adds primitives through that node's builder
 * and returns the finished model. make() calls them one after another with the colours, sizes and
 * seeds that tell variants apart. Y is up and heights are measured from the ground at 0, so a
 * primitive placed by its centre is raised by half its height. The functions share only constants,
 * so they do not depend on the order of the calls.
 */
#include "TrackModels.hpp"

#include <cmath>

#include "ModelSketch.hpp"

using eng::Color;
using eng::Quaternion;
using eng::Vector3;

namespace {

const Color kBlack{0.08f, 0.08f, 0.09f}, kWhite{0.95f, 0.95f, 0.95f}, kSteel{0.65f, 0.67f, 0.7f},
    kWood{0.5f, 0.33f, 0.18f}, kDarkWood{0.36f, 0.23f, 0.13f}, kRed{0.85f, 0.12f, 0.1f}, kYellow{0.98f, 0.8f, 0.1f},
    kGreen{0.15f, 0.65f, 0.2f}, kOrange{0.98f, 0.5f, 0.05f};

// Two posts and a banner of `squares` alternating colours across the top.
eng::Model arch(const char* name, Color a, Color b, Color post, float height, bool chequered) {
    ModelSketch m(name);
    ShapeBuilder s = m.node("Arch");
    // The posts' centres stand at ±half, which is ±8 for the span of 16.
    const float half = TrackModels::kGateSpan * 0.5f;
    for (float side : {-half, half}) {
        s.box({side, height * 0.5f, 0}, {0.6f, height, 0.6f}, post);
        s.box({side, 0.25f, 0}, {1.2f, 0.5f, 1.2f}, kBlack);  // weighted feet
        // A collar in the banner's first colour, a little wider than the post so that it shows on
        // all four sides.
        s.box({side, height - 1.4f, 0}, {0.7f, 0.2f, 0.7f}, a);
    }
    // The banner is 1.6 high either way: one row of 1.6 or two rows of 0.8. Sixteen columns over a
    // span of 16 make each cell 1 wide.
    const int columns = 16, rows = chequered ? 2 : 1;
    const float w = 2 * half / columns, bandH = 1.6f / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Adding the row shifts the second row by one cell, which turns stripes into a
            // chequerboard.
            Color col = ((c + r) % 2 == 0) ? a : b;
            // Rows are laid downwards from 0.2 below the nominal height. At height 7 the banner
            // covers 5.2 to 6.8, and 5.2 is the headroom beneath it.
            s.box({-half + w * (c + 0.5f), height - 0.2f - bandH * (r + 0.5f), 0}, {w, bandH, 0.3f}, col);
        }
    // The posts' outer faces are at half + 0.3 and the beam's ends at half + 0.4, so it overhangs
    // each post by 0.1.
    s.box({0, height, 0}, {2 * half + 0.8f, 0.2f, 0.5f}, post);  // top beam
    return m.finish();
}

eng::Model checkpointFlag() {
    ModelSketch m("checkpoint-flag");
    ShapeBuilder s = m.node("Flag");
    // A cylinder is placed by its middle, so 1.75 puts the foot of the 3.5 pole on the ground.
    s.cylinder({0, 1.75f, 0}, {0, 1, 0}, 0.06f, 3.5f, 6, kWhite);
    s.cylinder({0, 0.1f, 0}, {0, 1, 0}, 0.35f, 0.2f, 8, kBlack);
    // A triangular pennant of two faces, thick enough to see edge-on.
    s.wedge({0, 3.0f, 0.6f}, {0.04f, 0.9f, 1.2f}, 0.0f, kOrange, Quaternion::Euler(0, 180, 0));
    s.box({0, 2.35f, 0}, {0.14f, 0.14f, 0.14f}, kOrange);
    return m.finish();
}

eng::Model marshal() {
    ModelSketch m("marshal");
    ShapeBuilder s = m.node("Marshal");
    const Color vest{0.95f, 0.85f, 0.1f}, trousers{0.15f, 0.18f, 0.3f}, skin{0.85f, 0.65f, 0.5f};
    for (float x : {-0.12f, 0.12f}) {
        s.tube({x, 0.0f, 0}, {x, 0.9f, 0}, 0.08f, trousers, 6);
        s.box({x, 0.05f, 0.05f}, {0.14f, 0.1f, 0.28f}, kBlack);
    }
    s.box({0, 1.2f, 0}, {0.46f, 0.6f, 0.26f}, vest);
    // One centimetre larger than the vest in width and depth, so the band stands just outside it.
    s.box({0, 1.2f, 0}, {0.47f, 0.08f, 0.27f}, kSteel);  // reflective band
    s.tube({-0.28f, 1.45f, 0}, {-0.32f, 0.95f, 0.05f}, 0.06f, vest, 6);
    s.tube({0.28f, 1.45f, 0}, {0.4f, 1.95f, 0.1f}, 0.06f, vest, 6);  // the flag arm, raised
    s.sphere({0, 1.68f, 0}, {0.13f, 0.15f, 0.13f}, 4, 8, skin);
    s.cylinder({0, 1.8f, 0}, {0, 1, 0}, 0.14f, 0.08f, 8, kOrange);  // cap
    s.box({0, 1.77f, 0.12f}, {0.2f, 0.03f, 0.12f}, kOrange);
    // The stick starts 0.05 below the end of the raised arm, so the two overlap at the hand.
    // Moving the arm means moving the stick and the flag's cells as well.
    s.tube({0.4f, 1.9f, 0.1f}, {0.4f, 2.7f, 0.1f}, 0.02f, kBlack, 4);
    const float w = 0.15f;
    // Three rows by four columns of 0.15 cells, hung in the Y–Z plane from the stick at z = 0.1.
    // The top row ends at 2.695, just under the stick's tip at 2.7, and the flag reaches out to z
    // = 0.7.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            s.box({0.4f, 2.62f - w * r, 0.1f + w * (c + 0.5f)}, {0.02f, w, w}, (r + c) % 2 ? kWhite : kBlack);
    return m.finish();
}

eng::Model pine(const char* name, Color needles, bool snow) {
    ModelSketch m(name);
    ShapeBuilder s = m.node("Tree");
    s.cylinder({0, 0.9f, 0}, {0, 1, 0}, 0.22f, 1.8f, 6, kDarkWood);
    // Each tier starts below the tip of the one beneath: the cones span 1.2 to 3.8, 2.8 to 5.1 and
    // 4.2 to 6.2, so no trunk shows between them.
    const float heights[3] = {1.2f, 2.8f, 4.2f}, radii[3] = {2.1f, 1.6f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        // An end radius of 0 makes a cone, and the growing start angle turns each tier so that the
        // facets do not line up.
        s.frustum({0, heights[i], 0}, {0, 1, 0}, radii[i], 0.0f, 2.6f - 0.3f * i, 8, needles, 0.4f * i);
        // The snow covers the upper half of its tier and ends at the same tip: for the first, 2.5
        // + 1.3 = 3.8. Halfway up the needles have half their radius, so 0.52 keeps the snow just
        // outside them. The start angle must match the tier's, or green corners would poke
        // through.
        if (snow) s.frustum({0, heights[i] + 1.3f - 0.15f * i, 0}, {0, 1, 0}, radii[i] * 0.52f, 0.0f, 1.3f - 0.15f * i, 8,
                            kWhite, 0.4f * i);
    }
    return m.finish();
}

eng::Model leafy() {
    ModelSketch m("tree-leafy");
    ShapeBuilder s = m.node("Tree");
    s.cylinder({0, 1.2f, 0}, {0, 1, 0}, 0.25f, 2.4f, 6, kWood);
    // The branch leaves the trunk at 1.8 and ends inside the second clump of leaves below.
    s.tube({0, 1.8f, 0}, {0.9f, 2.8f, 0.2f}, 0.12f, kWood, 5);
    // Each clump has its own seed; with equal seeds they would be scaled copies of one another.
    s.lump({0, 3.6f, 0}, {2.0f, 1.6f, 2.0f}, 11, {0.35f, 0.5f, 0.15f});
    s.lump({1.1f, 3.0f, 0.4f}, {1.2f, 1.0f, 1.2f}, 12, {0.42f, 0.55f, 0.18f});
    s.lump({-0.9f, 3.1f, -0.5f}, {1.1f, 0.9f, 1.1f}, 13, {0.32f, 0.46f, 0.14f});
    return m.finish();
}

eng::Model bush() {
    ModelSketch m("bush");
    ShapeBuilder s = m.node("Bush");
    s.lump({0, 0.5f, 0}, {0.9f, 0.7f, 0.9f}, 21, {0.3f, 0.45f, 0.14f});
    s.lump({0.6f, 0.35f, 0.3f}, {0.55f, 0.45f, 0.55f}, 22, {0.38f, 0.5f, 0.16f});
    return m.finish();
}

eng::Model rock(const char* name, float size, int seed) {
    ModelSketch m(name);
    ShapeBuilder s = m.node("Rock");
    // Positions and radii are all multiples of size, so a large rock keeps the proportions of a
    // small one.
    s.lump({0, size * 0.35f, 0}, {size, size * 0.7f, size * 0.8f}, seed, {0.5f, 0.48f, 0.45f});
    // The side stone uses the next seed, so seeds given to different rocks should be at least two
    // apart to avoid repeating a stone.
    s.lump({size * 0.6f, size * 0.15f, size * 0.4f}, {size * 0.45f, size * 0.35f, size * 0.4f}, seed + 1, {0.45f, 0.43f, 0.4f});
    return m.finish();
}

// A 4 m fence section along X: posts and two rails.
eng::Model fence() {
    ModelSketch m("fence");
    ShapeBuilder s = m.node("Fence");
    for (float x : {-2.0f, 0.0f, 2.0f}) s.box({x, 0.6f, 0}, {0.14f, 1.2f, 0.14f}, kDarkWood);
    // The rails reach 0.1 past the outer posts' centres, so sections set 4 apart overlap instead
    // of leaving a gap. In depth they are partly sunk into the posts and stand out by 0.015.
    for (float y : {0.45f, 0.95f}) s.box({0, y, 0.06f}, {4.2f, 0.12f, 0.05f}, kWood);
    return m.finish();
}

// A chevron sign warning of a turn: white arrows on red, on two legs, its face towards +Z. Seen from the
// front, "sign-right" points right and "sign-left" left.
eng::Model sign(const char* name, float towards) {
    ModelSketch m(name);
    ShapeBuilder s = m.node("Sign");
    for (float x : {-0.7f, 0.7f}) s.box({x, 0.7f, 0}, {0.1f, 1.4f, 0.1f}, kSteel);
    s.box({0, 1.65f, 0}, {2.0f, 0.7f, 0.06f}, kRed);
    for (int i = 0; i < 3; ++i) {
        // The three arrows sit at x = -0.5, 0 and 0.5.
        float x = -0.5f + 0.5f * i;
        // Two bars tilted by opposite angles above and below the board's middle height of 1.65
        // make one arrow. The sign of `towards` flips both tilts and so mirrors it; the value
        // should be 1 or -1, as any other changes the angle.
        s.box({x, 1.8f, 0.04f}, {0.1f, 0.3f, 0.03f}, kWhite, Quaternion::Euler(0, 0, -35 * towards));
        s.box({x, 1.5f, 0.04f}, {0.1f, 0.3f, 0.03f}, kWhite, Quaternion::Euler(0, 0, 35 * towards));
    }
    return m.finish();
}

eng::Model barrel() {
    ModelSketch m("barrel");
    ShapeBuilder s = m.node("Barrel");
    s.cylinder({0, 0.45f, 0}, {0, 1, 0}, 0.3f, 0.9f, 10, {0.8f, 0.15f, 0.1f});
    // The barrel's layers differ only in radius: 0.3 for the body, 0.31 for the yellow band and
    // 0.315 for the hoops. Equal radii would put their surfaces in the same place.
    for (float y : {0.2f, 0.7f}) s.cylinder({0, y, 0}, {0, 1, 0}, 0.315f, 0.06f, 10, kSteel);
    s.cylinder({0, 0.45f, 0}, {0, 1, 0}, 0.31f, 0.12f, 10, kYellow);
    return m.finish();
}

eng::Model bale() {
    ModelSketch m("hay-bale");
    ShapeBuilder s = m.node("Bale");
    // The axis is X, so the bale lies on its side, and its centre is raised by its radius.
    s.cylinder({0, 0.6f, 0}, {1, 0, 0}, 0.6f, 1.2f, 10, {0.85f, 0.72f, 0.35f});
    s.cylinder({0, 0.6f, 0}, {1, 0, 0}, 0.61f, 0.1f, 10, {0.7f, 0.58f, 0.28f});
    return m.finish();
}

eng::Model tyres() {
    ModelSketch m("tyre-stack");
    ShapeBuilder s = m.node("Tyres");
    // Tyres 0.25 wide at steps of 0.26 leave a thin gap that sets them apart; the lowest starts at
    // 0.005. The last one, on top, is white.
    for (int i = 0; i < 4; ++i)
        s.ring({0, 0.13f + 0.26f * i, 0}, {0, 1, 0}, 0.4f, 0.2f, 0.25f, 10, i == 3 ? kWhite : kBlack);
    return m.finish();
}

eng::Model shed() {
    ModelSketch m("shed");
    ShapeBuilder s = m.node("Shed");
    s.box({0, 1.2f, 0}, {4.0f, 2.4f, 3.0f}, {0.55f, 0.38f, 0.22f});
    for (float x : {-1.5f, -0.5f, 0.5f, 1.5f}) s.box({x, 1.2f, 1.51f}, {0.08f, 2.4f, 0.02f}, kDarkWood);  // planks
    // The door stands out to z = 1.54 and the planks to 1.52, so it covers the two planks that run
    // behind it.
    s.box({0, 0.9f, 1.52f}, {1.1f, 1.8f, 0.04f}, kDarkWood);                                               // door
    // A pitched roof: two sloping slabs.
    s.box({0, 2.75f, 0.8f}, {4.4f, 0.12f, 1.9f}, {0.3f, 0.3f, 0.32f}, Quaternion::Euler(25, 0, 0));
    // The same slab mirrored in Z with the opposite tilt, so any change to one slab has to be made
    // to both.
    s.box({0, 2.75f, -0.8f}, {4.4f, 0.12f, 1.9f}, {0.3f, 0.3f, 0.32f}, Quaternion::Euler(-25, 0, 0));
    s.wedge({0, 2.75f, 0.0f}, {3.98f, 0.7f, 1.45f}, 0.0f, {0.55f, 0.38f, 0.22f});
    s.wedge({0, 2.75f, 0.0f}, {3.98f, 0.7f, 1.45f}, 0.0f, {0.55f, 0.38f, 0.22f}, Quaternion::Euler(0, 180, 0));
    return m.finish();
}

eng::Model house() {
    ModelSketch m("house");
    ShapeBuilder s = m.node("House");
    const Color wall{0.92f, 0.88f, 0.78f}, roof{0.6f, 0.2f, 0.15f}, window{0.25f, 0.35f, 0.45f};
    s.box({0, 2.0f, 0}, {8.0f, 4.0f, 6.0f}, wall);
    // A plinth 0.05 larger than the walls on each side, which hides the line where they meet the
    // ground.
    s.box({0, 0.2f, 0}, {8.1f, 0.4f, 6.1f}, {0.5f, 0.48f, 0.45f});
    // Two columns by two rows of windows on the +Z wall only. Their centres are 0.01 in front of
    // the wall at z = 3, so the panes show without floating.
    for (float x : {-2.6f, 2.6f})
        for (float y : {1.5f, 3.1f}) s.box({x, y, 3.01f}, {1.1f, 0.9f, 0.05f}, window);
    s.box({0, 1.1f, 3.01f}, {1.2f, 2.2f, 0.06f}, kDarkWood);
    s.box({0, 4.95f, 1.55f}, {8.6f, 0.2f, 3.7f}, roof, Quaternion::Euler(32, 0, 0));
    s.box({0, 4.95f, -1.55f}, {8.6f, 0.2f, 3.7f}, roof, Quaternion::Euler(-32, 0, 0));
    s.wedge({0, 4.9f, 0.0f}, {7.98f, 1.8f, 2.95f}, 0.0f, wall);
    s.wedge({0, 4.9f, 0.0f}, {7.98f, 1.8f, 2.95f}, 0.0f, wall, Quaternion::Euler(0, 180, 0));
    s.box({2.2f, 6.0f, -0.8f}, {0.6f, 1.4f, 0.6f}, {0.55f, 0.3f, 0.25f});  // chimney
    return m.finish();
}

// The showrooms' turntable: a wide low disc with a ring of lights.
eng::Model turntable() {
    ModelSketch m("turntable");
    ShapeBuilder s = m.node("Turntable");
    s.cylinder({0, 0.1f, 0}, {0, 1, 0}, 3.0f, 0.2f, 24, {0.25f, 0.26f, 0.3f});
    // The ring of lights rises to 0.22, level with the inner disc below and 0.02 above the main
    // disc, so 0.22 is the height at which something on the turntable stands.
    s.ring({0, 0.2f, 0}, {0, 1, 0}, 3.0f, 2.8f, 0.04f, 24, {0.95f, 0.75f, 0.2f});
    s.cylinder({0, 0.21f, 0}, {0, 1, 0}, 2.0f, 0.02f, 24, {0.35f, 0.36f, 0.4f});
    return m.finish();
}

}  // namespace

// Returns the props in a fixed order, each under the name given here or in its own function.
// Variants share one function and differ only in arguments, so an edit to pine(), for example,
// changes both the plain and the snowy tree.
std::vector<eng::Model> TrackModels::make() {
    return {arch("start-gate", kGreen, kWhite, {0.2f, 0.2f, 0.22f}, 7.0f, false),
            arch("finish-arch", kBlack, kWhite, kRed, 7.5f, true),
            checkpointFlag(),
            marshal(),
            pine("tree-pine", {0.13f, 0.36f, 0.2f}, false),
            pine("tree-pine-snow", {0.16f, 0.34f, 0.28f}, true),
            leafy(),
            bush(),
            rock("rock", 0.8f, 31),
            rock("rock-large", 2.2f, 41),
            fence(),
            sign("sign-right", 1.0f),
            sign("sign-left", -1.0f),
            barrel(),
            bale(),
            tyres(),
            shed(),
            house(),
            turntable()};
}
