/*
 * Builds ten motorcycle models from simple shapes, one per row of the style table. The layout and
 * wheel radius are the same for all ten, so a row changes only colours, shapes and details, not
 * where the axles and handlebar sit. For each row a sketch is opened, the body is drawn in model
 * space, the fork in a space centred on the handlebar, and each wheel round its own axle.
 * Finishing the sketch comes last, because the shape builders are valid only until then.
 */
#include "BikeModels.hpp"

#include <cmath>
#include <cstdio>

#include "ModelSketch.hpp"

using eng::Color;
using eng::Quaternion;
using eng::Vector3;

namespace {

enum class Tank { Box, Round, Adventure, Slim };
enum class Frame { Trellis, Spar, Cradle };

// The style table fills this by position, so a new or moved field means changing every row in
// step.
struct BikeStyle {
    // Here frame is the colour of the tubes; frame_ below picks their shape.
    Color main, second, frame, seat, rim;
    Tank tank;
    Frame frame_;
    int spokes;
    // highFender changes both ends of the bike: the tail piece in the body and the front fender on
    // the fork.
    bool highFender, highPipe, headlight;
};

const Color kBlack{0.08f, 0.08f, 0.09f}, kDark{0.2f, 0.2f, 0.22f}, kSteel{0.7f, 0.72f, 0.75f}, kWhite{0.95f, 0.95f, 0.95f},
    kGold{0.85f, 0.65f, 0.2f}, kRed{0.85f, 0.1f, 0.08f};

// Ten bikes that read apart from the chase camera: body colour first, then tank and frame shape.
const BikeStyle kStyles[10] = {
    {{0.9f, 0.12f, 0.1f}, kWhite, kSteel, kBlack, kSteel, Tank::Box, Frame::Trellis, 8, true, true, false},
    {{0.1f, 0.35f, 0.9f}, kWhite, kDark, kBlack, kGold, Tank::Round, Frame::Spar, 10, true, false, true},
    {{0.98f, 0.5f, 0.05f}, kBlack, {0.9f, 0.5f, 0.1f}, kBlack, kBlack, Tank::Slim, Frame::Cradle, 8, true, true, false},
    {{0.2f, 0.75f, 0.2f}, kBlack, kSteel, kBlack, kSteel, Tank::Adventure, Frame::Trellis, 12, false, false, true},
    {{0.95f, 0.85f, 0.1f}, kBlack, kDark, kBlack, kBlack, Tank::Box, Frame::Spar, 6, true, true, false},
    {{0.95f, 0.95f, 0.97f}, {0.1f, 0.3f, 0.8f}, {0.15f, 0.3f, 0.8f}, {0.1f, 0.3f, 0.8f}, kSteel, Tank::Round, Frame::Cradle, 10, false, false, true},
    {{0.12f, 0.12f, 0.14f}, {0.95f, 0.8f, 0.1f}, kGold, kBlack, kGold, Tank::Adventure, Frame::Spar, 8, false, true, true},
    {{0.55f, 0.15f, 0.75f}, {0.95f, 0.95f, 0.95f}, kSteel, kBlack, {0.55f, 0.15f, 0.75f}, Tank::Slim, Frame::Trellis, 6, true, false, false},
    {{0.1f, 0.75f, 0.8f}, kBlack, kDark, {0.1f, 0.5f, 0.55f}, kSteel, Tank::Box, Frame::Cradle, 12, true, true, true},
    {{0.55f, 0.08f, 0.12f}, kGold, kGold, {0.4f, 0.25f, 0.12f}, kGold, Tank::Round, Frame::Trellis, 10, false, true, false},
};

// Draws round the origin with the axle along X, so that turning the node about X spins the wheel
// in place. The builder is taken by value because the caller passes the temporary that node()
// returns, which a plain reference could not bind to.
void wheel(ShapeBuilder s, const BikeStyle& st, float r) {
    const Vector3 x{1, 0, 0};
    const float width = 0.13f;
    // The tyre stops 1 cm short of r to let the knobs stand out: they are centred at r - 0.005 and
    // 0.035 high, so with r = 0.3 their tops reach about 0.3125.
    s.ring({}, x, r - 0.01f, r * 0.78f, width, 18, kBlack);
    // Knobs on the tread: they make the wheel's turning visible.
    for (int i = 0; i < 18; ++i) {
        // The half step puts the first knob at 10 degrees and the rest 20 degrees apart.
        float a = 6.2831853f * (i + 0.5f) / 18.0f;
        // AngleAxis takes degrees, hence the factor. The same turn is applied to the knob's offset
        // and to its box, which keeps the box square to the tread.
        Quaternion q = Quaternion::AngleAxis(a * 57.29578f, x);
        for (int side = -1; side <= 1; side += 2)
            s.box(q * Vector3{side * 0.035f, r - 0.005f, 0.0f}, {0.05f, 0.035f, 0.05f}, {0.12f, 0.12f, 0.12f}, q);
    }
    // The rim begins at the tyre's inner radius, 0.78 r, so no gap shows, and ends at 0.7 r. The
    // spokes run to 0.72 r and so end inside it.
    s.ring({}, x, r * 0.78f, r * 0.7f, width * 0.7f, 18, st.rim);
    s.cylinder({}, x, 0.045f, 0.16f, 8, kDark);
    s.cylinder({0.07f, 0, 0}, x, r * 0.42f, 0.01f, 10, kSteel);  // brake disc
    for (int i = 0; i < st.spokes; ++i) {
        float a = 6.2831853f * i / st.spokes;
        Vector3 d{0, std::cos(a), std::sin(a)};
        // Spokes leave the hub alternately left and right and meet the rim in the middle plane. An
        // even count keeps the sides alternating where the circle closes.
        float side = (i % 2 ? 1.0f : -1.0f) * 0.035f;
        s.tube(Vector3{side, 0, 0} + d * 0.04f, d * (r * 0.72f), 0.007f, kSteel, 4);
    }
}

void tank(ShapeBuilder& s, const BikeStyle& st) {
    switch (st.tank) {
        case Tank::Box:
            s.wedge({0, 0.3f, 0.85f}, {0.34f, 0.24f, 0.46f}, 0.16f, st.main);
            // One centimetre wider than the tank, so the stripe stands 5 mm proud on each side
            // instead of sharing its surface.
            s.box({0, 0.3f, 0.85f}, {0.35f, 0.06f, 0.3f}, st.second);  // stripe
            break;
        case Tank::Round:
            s.sphere({0, 0.31f, 0.85f}, {0.2f, 0.14f, 0.28f}, 5, 10, st.main);
            s.box({0, 0.3f, 0.85f}, {0.4f, 0.05f, 0.12f}, st.second);
            break;
        case Tank::Adventure:
            s.wedge({0, 0.3f, 0.88f}, {0.48f, 0.32f, 0.56f}, 0.26f, st.main);
            s.box({0, 0.3f, 1.05f}, {0.5f, 0.22f, 0.16f}, st.second);  // wind shield panels
            s.box({0, 0.48f, 1.08f}, {0.3f, 0.22f, 0.03f}, {0.5f, 0.6f, 0.7f, 1.0f}, Quaternion::Euler(-25, 0, 0));
            break;
        case Tank::Slim:
            s.wedge({0, 0.27f, 0.8f}, {0.26f, 0.18f, 0.5f}, 0.08f, st.main);
            s.box({0, 0.2f, 0.9f}, {0.36f, 0.2f, 0.22f}, st.second);  // radiator shrouds
            break;
    }
}

// The front ends hang on the layout's handlebar while the rear points are fixed numbers, so moving
// the handlebar stretches the tubes between them.
void frame(ShapeBuilder& s, const BikeStyle& st, const BikeLayout& l) {
    const Vector3 head = l.handlebar + Vector3{0, -0.15f, -0.04f};
    // The lower end lies 0.17 below and 0.06 ahead of the upper one, which leans the steering tube
    // by about 19 degrees.
    const Vector3 headLow = l.handlebar + Vector3{0, -0.32f, 0.02f};
    // The trellis tubes end at these same coordinates, so both places must change together.
    const Vector3 pivotL{-0.11f, -0.2f, 0.38f}, pivotR{0.11f, -0.2f, 0.38f};
    s.tube(headLow, head, 0.04f, st.frame, 8);
    switch (st.frame_) {
        case Frame::Trellis:
            for (float x : {-0.11f, 0.11f}) {
                s.tube(head, {x, 0.18f, 0.45f}, 0.018f, st.frame);
                s.tube(headLow, {x, -0.05f, 0.42f}, 0.018f, st.frame);
                s.tube({x, 0.18f, 0.45f}, {x, -0.05f, 0.42f}, 0.018f, st.frame);
                s.tube({x, 0.18f, 0.45f}, {x, -0.2f, 0.38f}, 0.018f, st.frame);
                s.tube({x, 0.18f, 0.45f}, {x, 0.22f, -0.3f}, 0.016f, st.frame);
                s.tube({x, -0.05f, 0.42f}, {x, 0.22f, -0.3f}, 0.014f, st.frame);
            }
            break;
        case Frame::Spar:
            for (float x : {-0.12f, 0.12f}) {
                // The spars start 7.2 cm either side of the steering tube and spread to 12 cm at
                // the back.
                Vector3 a = head + Vector3{x * 0.6f, 0, 0}, b{x, -0.12f, 0.4f};
                Vector3 mid = (a + b) * 0.5f;
                Vector3 d = b - a;
                // A positive turn about X tips +Z downwards, so the angle is negated. With d.y =
                // d.z = -0.5, atan2 gives -135 and the pitch is 135 degrees, which points the
                // box's long axis back and down along d.
                float pitch = std::atan2(d.y, d.z) * -57.29578f;
                s.box(mid, {0.05f, 0.1f, d.magnitude()}, st.frame, Quaternion::Euler(pitch, 0, 0));
                s.tube({x, 0.12f, 0.4f}, {x * 0.7f, 0.22f, -0.35f}, 0.016f, st.frame);
            }
            break;
        case Frame::Cradle:
            s.tube(headLow, {0, -0.38f, 0.85f}, 0.025f, st.frame);
            s.tube({0, -0.38f, 0.85f}, {0, -0.38f, 0.4f}, 0.025f, st.frame);
            s.tube(head, {0, 0.15f, 0.45f}, 0.028f, st.frame);
            for (float x : {-0.1f, 0.1f}) s.tube({x, 0.15f, 0.45f}, {x, 0.22f, -0.32f}, 0.016f, st.frame);
            break;
    }
    // Swingarm to the back axle, and the rear shock.
    for (Vector3 p : {pivotL, pivotR}) s.tube(p, Vector3{p.x, l.wheelBack.y, l.wheelBack.z}, 0.022f, kSteel, 6);
    s.tube({0, -0.18f, 0.28f}, {0, 0.18f, 0.18f}, 0.03f, kGold, 6);
}

eng::Model bike(int n, const BikeStyle& st, const BikeLayout& l, float r) {
    char name[16];
    // Numbers are padded to two digits, so 1 gives bike01 and 10 gives bike10.
    std::snprintf(name, sizeof name, "bike%02d", n);
    ModelSketch m(name);
    ShapeBuilder f = m.node("Frame");
    // Engine and its cylinder head, between the frame rails.
    f.box({0, -0.2f, 0.62f}, {0.26f, 0.28f, 0.36f}, kDark);
    f.box({0, -0.02f, 0.72f}, {0.22f, 0.14f, 0.2f}, {0.45f, 0.45f, 0.48f}, Quaternion::Euler(-15, 0, 0));
    f.cylinder({0.14f, -0.22f, 0.55f}, {1, 0, 0}, 0.09f, 0.03f, 10, st.second);  // clutch cover
    frame(f, st, l);
    tank(f, st);
    const float seatY = st.tank == Tank::Adventure ? 0.3f : 0.32f;
    f.box({0, seatY, 0.32f}, {0.24f, 0.08f, 0.62f}, st.seat);
    f.box({0, 0.2f, 0.15f}, {0.3f, 0.16f, 0.34f}, st.second);  // side panels
    f.box({0.16f, 0.22f, 0.05f}, {0.01f, 0.15f, 0.2f}, kWhite);  // number boards
    f.box({-0.16f, 0.22f, 0.05f}, {0.01f, 0.15f, 0.2f}, kWhite);
    const float tailRise = st.highFender ? 0.12f : 0.0f;
    // The centre rises by half of what the height gains, which holds the lower edge still before
    // the tilt: 0.27 - 0.03 and 0.33 - 0.09 are both 0.24.
    f.wedge({0, 0.27f + tailRise * 0.5f, -0.32f}, {0.2f, 0.06f + tailRise, 0.5f}, 0.06f, st.main,
            Quaternion::Euler(st.highFender ? -8.0f : 4.0f, 0, 0));
    f.box(l.brakeLight + Vector3{0, 0.0f, -0.3f}, {0.1f, 0.05f, 0.04f}, kRed);
    // Exhaust from the cylinder head, round the right side to a silencer under or beside the tail.
    const Vector3 e = l.exhaust;
    // Each pipe section starts where the previous one ends. The high route takes only the sideways
    // position from the layout; the low one also places its silencer by the layout's height and
    // depth.
    if (st.highPipe) {
        f.tube({0.06f, 0.0f, 0.78f}, {0.14f, 0.12f, 0.35f}, 0.025f, kSteel);
        f.tube({0.14f, 0.12f, 0.35f}, {e.x, 0.16f, 0.0f}, 0.025f, kSteel);
        f.cylinder({e.x, 0.17f, -0.12f}, {0, 0.15f, -1}, 0.055f, 0.32f, 8, {0.55f, 0.55f, 0.6f});
    } else {
        f.tube({0.06f, -0.05f, 0.78f}, {0.12f, -0.32f, 0.6f}, 0.025f, kSteel);
        f.tube({0.12f, -0.32f, 0.6f}, {e.x, -0.12f, 0.05f}, 0.025f, kSteel);
        f.cylinder({e.x, e.y, e.z + 0.05f}, {0, 0.3f, -1}, 0.06f, 0.34f, 8, kDark);
    }
    // Pegs.
    for (float side : {-1.0f, 1.0f})
        f.tube({side * 0.1f, l.footPeg.y, l.footPeg.z}, {side * l.footPeg.x * 1.15f, l.footPeg.y, l.footPeg.z}, 0.015f, kDark);

    // The fork steers about the handlebar pivot; its legs reach down to the front axle.
    ShapeBuilder k = m.node("Fork", l.handlebar);
    // Fork shapes are relative to the handlebar, so the axle has to be brought into that space
    // first.
    const Vector3 axle = l.wheelFront - l.handlebar;
    k.tube({-l.grip, 0.06f, -0.05f}, {l.grip, 0.06f, -0.05f}, 0.014f, kBlack);
    for (float side : {-1.0f, 1.0f}) {
        // The rubber covers the last 9 cm of the bar and overhangs its end by 2 cm.
        k.tube({side * (l.grip - 0.09f), 0.06f, -0.05f}, {side * (l.grip + 0.02f), 0.06f, -0.05f}, 0.022f, kDark);
        Vector3 top{side * 0.09f, 0.0f, 0.0f}, bottom{side * 0.09f, axle.y, axle.z};
        // Each leg is split 45% of the way down, with a thinner upper tube running into a thicker
        // lower one.
        Vector3 mid = top + (bottom - top) * 0.45f;
        k.tube(top, mid, 0.026f, kSteel);
        k.tube(mid, bottom, 0.032f, kGold);
    }
    k.box({0, 0.0f, 0.0f}, {0.26f, 0.05f, 0.1f}, kDark);
    k.box({0, -0.1f, 0.1f}, {0.26f, 0.24f, 0.03f}, st.headlight ? st.second : kWhite, Quaternion::Euler(-18, 0, 0));
    if (st.headlight) k.cylinder({0, -0.11f, 0.13f}, {0, 0, 1}, 0.06f, 0.04f, 8, {1.0f, 0.95f, 0.75f});
    // The low fender follows the wheel, its centre 6 cm above the tyre radius to clear the knobs:
    // axle.y = -0.6 and r = 0.3 give -0.24. The high one keeps a fixed place under the handlebar
    // whatever the wheel size.
    const float fenderY = st.highFender ? -0.3f : axle.y + r + 0.06f;
    const float fenderZ = st.highFender ? 0.14f : axle.z;
    k.wedge({0, fenderY, fenderZ + 0.05f}, {0.17f, 0.05f, 0.5f}, 0.02f, st.main);

    // Both wheels are root nodes, not children of the fork, so their positions are in model space.
    wheel(m.node("WheelFront", l.wheelFront), st, r);
    wheel(m.node("WheelBack", l.wheelBack), st, r);
    return m.finish();
}

}  // namespace

std::vector<eng::Model> BikeModels::make(const BikeLayout& layout, float wheelRadius) {
    std::vector<eng::Model> out;
    out.reserve(10);
    // The bound must not exceed the rows in kStyles, and row 0 becomes bike number 1.
    for (int i = 0; i < 10; ++i) out.push_back(bike(i + 1, kStyles[i], layout, wheelRadius));
    return out;
}
