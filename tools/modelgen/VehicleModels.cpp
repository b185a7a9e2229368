/*
 * Builds the cars, vans and the roof beacon as coloured low-poly models. A CarShape carries a
 * vehicle's measures and paint; a body function draws the shell from it and most then call
 * lights() and wheels(), which read the same shape so that lamps and axles follow the body. Cars
 * face +Z and have their width along X. Two height conventions are in use: the opponents' and
 * garage cars' wheels hang below the origin, while the traffic vehicles and the van stand on y =
 * 0. make() holds the measures of most vehicles and returns the models in a fixed order.
 */
#include "VehicleModels.hpp"

#include "ModelSketch.hpp"

using eng::Color;
using eng::Quaternion;
using eng::Vector3;

namespace {

const Color kTyre{0.08f, 0.08f, 0.09f}, kGlass{0.15f, 0.2f, 0.28f}, kSteel{0.7f, 0.72f, 0.75f},
    kLamp{1.0f, 0.95f, 0.75f}, kRed{0.85f, 0.1f, 0.08f}, kDark{0.18f, 0.18f, 0.2f}, kWhite{0.95f, 0.95f, 0.95f};

// Filled by position, so the order of the fields is part of every shape written below.
struct CarShape {
    const char* name;
    Vector3 size;         ///< body length along Z
    // Body functions measure their heights from here, so changing it lifts or lowers the shell
    // without moving the wheels.
    float bodyBottom;     ///< y of the body's underside
    // The wheels touch the ground at wheelY - wheelRadius: -0.25 - 0.35 = -0.6 for the hatch, but
    // 0.33 - 0.33 = 0 for the traffic car. halfTrack is the distance from the centre line to a
    // wheel's middle.
    float wheelRadius, halfTrack, frontAxle, rearAxle, wheelY;
    Color paint, stripe;
};

void wheels(ShapeBuilder& s, const CarShape& c) {
    for (float x : {-c.halfTrack, c.halfTrack})
        for (float z : {c.frontAxle, c.rearAxle}) {
            Vector3 at{x, c.wheelY, z};
            s.ring(at, {1, 0, 0}, c.wheelRadius, c.wheelRadius * 0.6f, 0.26f, 14, kTyre);
            // The hub fills the tyre's hole exactly, at 0.6 of its radius, and is 0.06 narrower,
            // so it sits 0.03 deep on either side.
            s.cylinder(at, {1, 0, 0}, c.wheelRadius * 0.6f, 0.2f, 10, kSteel);
        }
}

void lights(ShapeBuilder& s, const CarShape& c, float y) {
    // Lamps are centred on the body's end faces, so half of their 0.04 depth stands out. A body
    // whose ends are not at ±size.z / 2 would hide them or leave them floating.
    const float z = c.size.z * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        s.box({side * c.size.x * 0.33f, y, z}, {0.3f, 0.12f, 0.04f}, kLamp);
        s.box({side * c.size.x * 0.36f, y, -z}, {0.25f, 0.12f, 0.04f}, kRed);
    }
}

eng::Model hatch(const CarShape& c) {
    ModelSketch m(c.name);
    ShapeBuilder s = m.node("Body");
    // The lower shell is 0.48 high and everything above is placed from its top at y0 + lowH. For
    // the hatch that is -0.22 + 0.48 = 0.26.
    const float lowH = 0.48f, y0 = c.bodyBottom;
    s.box({0, y0 + lowH * 0.5f, 0}, {c.size.x, lowH, c.size.z}, c.paint);
    // The bonnet's rear edge rises 0.04 above the shell and its front edge dips 0.06 below the
    // shell's top, so the slope runs into the body without a step.
    s.wedge({0, y0 + lowH - 0.02f, c.size.z * 0.38f}, {c.size.x * 0.98f, 0.12f, c.size.z * 0.26f}, 0.02f, c.paint);  // bonnet slope
    // Cabin: glass all round with a painted roof.
    s.wedge({0, y0 + lowH + 0.24f, -0.25f}, {c.size.x * 0.86f, 0.48f, c.size.z * 0.55f}, 0.1f, kGlass);
    // The roof overlaps the top of the glass by 0.005, so no gap opens between them.
    s.box({0, y0 + lowH + 0.5f, -0.4f}, {c.size.x * 0.84f, 0.05f, c.size.z * 0.36f}, c.paint);
    // One per cent wider than the shell, so only its sides show; the same trick puts the stripes
    // on the other bodies.
    s.box({0, y0 + lowH * 0.55f, 0}, {c.size.x * 1.01f, 0.1f, c.size.z * 0.7f}, c.stripe);
    s.box({0, y0 + 0.12f, c.size.z * 0.5f}, {c.size.x * 0.95f, 0.14f, 0.12f}, kDark);  // bumpers
    s.box({0, y0 + 0.12f, -c.size.z * 0.5f}, {c.size.x * 0.95f, 0.14f, 0.12f}, kDark);
    s.box({0, y0 + lowH + 0.56f, -c.size.z * 0.33f}, {c.size.x * 0.8f, 0.04f, 0.25f}, c.stripe);  // spoiler
    lights(s, c, y0 + lowH * 0.7f);
    wheels(s, c);
    return m.finish();
}

eng::Model pickup(const CarShape& c) {
    ModelSketch m(c.name);
    ShapeBuilder s = m.node("Body");
    const float lowH = 0.6f, y0 = c.bodyBottom;
    s.box({0, y0 + lowH * 0.5f, 0}, {c.size.x, lowH, c.size.z}, c.paint);
    // The cab, bed and roll bar use fixed Z positions that suit a length of 4.8, while the
    // tailgate and bumper follow size.z. A pickup of another length needs these figures adjusted.
    s.box({0, y0 + lowH + 0.3f, 0.35f}, {c.size.x * 0.92f, 0.6f, 1.5f}, kGlass);          // cab
    s.box({0, y0 + lowH + 0.62f, 0.3f}, {c.size.x * 0.9f, 0.05f, 1.3f}, c.paint);
    s.box({0, y0 + lowH + 0.1f, -1.4f}, {c.size.x * 0.96f, 0.2f, 1.9f}, kDark);            // bed floor
    for (float side : {-1.0f, 1.0f})
        s.box({side * c.size.x * 0.47f, y0 + lowH + 0.2f, -1.4f}, {0.08f, 0.4f, 1.9f}, c.paint);  // bed sides
    // Shifted in by half its thickness, so the tailgate's outer face is flush with the end of the
    // body.
    s.box({0, y0 + lowH + 0.2f, -c.size.z * 0.5f + 0.04f}, {c.size.x, 0.4f, 0.08f}, c.paint);
    // The bar runs just behind the cab, whose rear is at z = -0.4, and above its roof. The
    // uprights in the next line end at the same points, x = ±0.8.
    s.tube({-0.8f, y0 + lowH + 0.75f, -0.5f}, {0.8f, y0 + lowH + 0.75f, -0.5f}, 0.05f, kSteel);  // roll bar
    for (float side : {-0.8f, 0.8f}) s.tube({side, y0 + lowH, -0.5f}, {side, y0 + lowH + 0.75f, -0.5f}, 0.05f, kSteel);
    s.box({0, y0 + lowH * 0.5f, 0}, {c.size.x * 1.01f, 0.12f, c.size.z * 0.9f}, c.stripe);
    s.box({0, y0 + 0.2f, c.size.z * 0.5f + 0.05f}, {c.size.x, 0.25f, 0.15f}, kSteel);      // bull bar
    lights(s, c, y0 + lowH * 0.7f);
    wheels(s, c);
    return m.finish();
}

eng::Model buggy(const CarShape& c) {
    ModelSketch m(c.name);
    ShapeBuilder s = m.node("Body");
    const float y0 = c.bodyBottom;
    s.wedge({0, y0 + 0.2f, 0.2f}, {c.size.x * 0.7f, 0.4f, c.size.z * 0.85f}, 0.15f, c.paint, Quaternion::Euler(0, 180, 0));
    s.box({0, y0 + 0.45f, -0.9f}, {c.size.x * 0.6f, 0.5f, 1.0f}, kDark);  // engine
    // A tube cage over the seat.
    const float top = y0 + 1.35f;
    // Each side is one bent tube in three pieces: up from the front, along the roof and down to
    // the rear. Successive pieces share end points, so a joint must be moved in both calls.
    for (float side : {-0.55f, 0.55f}) {
        s.tube({side, y0 + 0.3f, 0.9f}, {side * 0.8f, top, 0.1f}, 0.04f, c.stripe);
        s.tube({side * 0.8f, top, 0.1f}, {side * 0.8f, top, -0.8f}, 0.04f, c.stripe);
        s.tube({side * 0.8f, top, -0.8f}, {side, y0 + 0.3f, -1.5f}, 0.04f, c.stripe);
    }
    // The cross bars end at ±0.44 because the roof rails lean in to 0.55 × 0.8. Changing either
    // factor means changing these numbers.
    s.tube({-0.44f, top, 0.1f}, {0.44f, top, 0.1f}, 0.04f, c.stripe);
    s.tube({-0.44f, top, -0.8f}, {0.44f, top, -0.8f}, 0.04f, c.stripe);
    s.box({0, top - 0.02f, -0.35f}, {0.9f, 0.04f, 0.9f}, c.paint);  // roof panel
    s.box({0, y0 + 0.55f, -0.2f}, {0.5f, 0.55f, 0.12f}, kDark);      // seat back
    // The fenders are placed from the same track and axle values as the wheels, with their centres
    // 0.05 above the tyres.
    for (float side : {-1.0f, 1.0f})  // fenders over the big wheels
        for (float z : {c.frontAxle, c.rearAxle})
            s.box({side * c.halfTrack, c.wheelY + c.wheelRadius + 0.05f, z}, {0.34f, 0.05f, 0.8f}, c.paint);
    // The buggy draws its own lamps, as the body is only 0.7 of size.x wide: lights() would centre
    // the tail lamps at 0.36 × 1.8 = 0.65, past the body's side at 0.63.
    for (float side : {-0.3f, 0.3f}) s.box({side, top + 0.06f, 0.12f}, {0.2f, 0.1f, 0.08f}, kLamp);  // roof lamps
    s.box({0, y0 + 0.35f, -c.size.z * 0.5f}, {0.6f, 0.12f, 0.05f}, kRed);
    wheels(s, c);
    return m.finish();
}

eng::Model suv(const CarShape& c) {
    ModelSketch m(c.name);
    ShapeBuilder s = m.node("Body");
    const float lowH = 0.7f, y0 = c.bodyBottom;
    s.box({0, y0 + lowH * 0.5f, 0}, {c.size.x, lowH, c.size.z}, c.paint);
    s.box({0, y0 + lowH + 0.3f, -0.35f}, {c.size.x * 0.94f, 0.6f, c.size.z * 0.68f}, kGlass);
    s.box({0, y0 + lowH + 0.62f, -0.35f}, {c.size.x * 0.92f, 0.06f, c.size.z * 0.66f}, c.paint);
    // The rack starts 0.01 above the roof panel, whose top is at y0 + lowH + 0.65.
    s.box({0, y0 + lowH + 0.7f, -0.35f}, {c.size.x * 0.7f, 0.08f, c.size.z * 0.5f}, kDark);  // roof rack
    s.box({0, y0 + lowH * 0.45f, 0}, {c.size.x * 1.01f, 0.14f, c.size.z * 0.96f}, c.stripe);
    // The axis is Z, so the wheel hangs flat against the back. Its centre is half its thickness
    // behind the body, which makes its front face just touch.
    s.cylinder({0, y0 + lowH * 0.6f, -c.size.z * 0.5f - 0.1f}, {0, 0, 1}, 0.35f, 0.2f, 10, kTyre);  // spare wheel
    s.box({0, y0 + 0.15f, c.size.z * 0.5f}, {c.size.x, 0.2f, 0.15f}, kDark);
    lights(s, c, y0 + lowH * 0.75f);
    wheels(s, c);
    return m.finish();
}

// The garage's two cars to choose from: a long, low saloon and a short, round-backed coupe.
eng::Model saloon() {
    CarShape c{"car-saloon", {1.9f, 0.8f, 4.8f}, -0.2f, 0.36f, 0.82f, 1.6f, -1.55f, -0.24f, {0.45f, 0.05f, 0.08f}, {0.85f, 0.7f, 0.3f}};
    // The saloon is the hatch body with other measures, so changes to hatch() show up here and in
    // the traffic car as well.
    return hatch(c);
}

eng::Model coupe() {
    ModelSketch m("car-coupe");
    ShapeBuilder s = m.node("Body");
    // The coupe has its own shell but still needs a CarShape, because lights() and wheels() read
    // from it.
    const CarShape c{"car-coupe", {1.7f, 0.8f, 3.6f}, -0.2f, 0.33f, 0.75f, 1.15f, -1.15f, -0.24f,
                     {0.95f, 0.75f, 0.1f}, {0.12f, 0.12f, 0.12f}};
    s.box({0, c.bodyBottom + 0.22f, 0}, {c.size.x, 0.44f, c.size.z}, c.paint);
    // The ellipsoid's centre is 0.01 above the shell's top, so its lower half is hidden and the
    // upper half shows as a dome.
    s.sphere({0, c.bodyBottom + 0.45f, -0.3f}, {c.size.x * 0.45f, 0.5f, c.size.z * 0.35f}, 4, 10, kGlass);  // the round back
    s.box({0, c.bodyBottom + 0.9f, -0.3f}, {c.size.x * 0.6f, 0.06f, 0.8f}, c.paint);
    s.box({0, c.bodyBottom + 0.25f, 0}, {c.size.x * 1.01f, 0.08f, c.size.z * 0.8f}, c.stripe);
    lights(s, c, c.bodyBottom + 0.3f);
    wheels(s, c);
    return m.finish();
}

eng::Model beacon() {
    ModelSketch m("beacon");
    ShapeBuilder s = m.node("Beacon");
    s.box({0, 0.03f, 0}, {0.9f, 0.06f, 0.22f}, kDark);
    // Both lamps start at 0.06, the top of the base bar. The bar itself starts at 0, so the beacon
    // can be set directly on a surface.
    s.box({-0.25f, 0.12f, 0}, {0.36f, 0.12f, 0.18f}, {1.0f, 0.1f, 0.1f});
    s.box({0.25f, 0.12f, 0}, {0.36f, 0.12f, 0.18f}, {0.1f, 0.3f, 1.0f});
    return m.finish();
}

eng::Model van(const char* name, Color paint, Color stripe, float length, float height) {
    ModelSketch m(name);
    ShapeBuilder s = m.node("Body");
    const float w = 2.0f, y0 = 0.25f;
    // The load box runs from the rear end to 0.6 short of the front. At length 4.8 that is -2.4 to
    // 1.8; the nose covers 1.5 to 2.4, overlapping the box by 0.3 so that no seam opens.
    s.box({0, y0 + height * 0.5f, -0.3f}, {w, height, length - 0.6f}, paint);
    // The nose is 0.7 of the body's height at the back and falls to 0.3 at the front, both
    // measured from the underside.
    s.wedge({0, y0 + height * 0.35f, length * 0.5f - 0.45f}, {w, height * 0.7f, 0.9f}, height * 0.3f, paint);
    s.box({0, y0 + height * 0.55f, length * 0.5f - 0.72f}, {w * 0.9f, height * 0.3f, 0.5f}, kGlass,
          Quaternion::Euler(-25, 0, 0));
    s.box({0, y0 + height * 0.45f, -0.3f}, {w * 1.01f, 0.25f, length - 0.8f}, stripe);
    s.box({0, y0 + 0.08f, 0}, {w * 0.95f, 0.16f, length}, kDark);
    // Made only for lights() and wheels(). The axles keep a fixed distance from the ends, so a
    // longer van gets a longer wheelbase: 1.6 and -1.5 at length 4.8, 2.45 and -2.35 at 6.5.
    // wheelY equals the wheel radius, which puts the tyres on the ground.
    CarShape c{name, {w, height, length}, y0, 0.38f, 0.85f, length * 0.5f - 0.8f, -length * 0.5f + 0.9f, 0.38f, paint, stripe};
    lights(s, c, y0 + 0.4f);
    wheels(s, c);
    return m.finish();
}

}  // namespace

std::vector<eng::Model> VehicleModels::make() {
    // Bodies close to data/cars.json's boxes; each opponent its own strong colour.
    const CarShape hatchShape{"car-hatch", {1.8f, 0.9f, 4.1f}, -0.22f, 0.35f, 0.8f, 1.35f, -1.3f, -0.25f,
                              {0.1f, 0.35f, 0.95f}, {0.95f, 0.95f, 0.95f}};
    const CarShape pickupShape{"car-pickup", {1.9f, 1.1f, 4.8f}, -0.2f, 0.38f, 0.85f, 1.6f, -1.5f, -0.3f,
                               {0.95f, 0.45f, 0.05f}, {0.15f, 0.15f, 0.15f}};
    const CarShape buggyShape{"car-buggy", {1.8f, 1.0f, 3.8f}, -0.15f, 0.42f, 0.85f, 1.3f, -1.25f, -0.25f,
                              {0.2f, 0.8f, 0.2f}, {0.15f, 0.15f, 0.15f}};
    // The wheels reach down to -0.28 - 0.4 = -0.68. When changing a radius, change wheelY with it
    // if the ground line is to stay put.
    const CarShape suvShape{"car-suv", {1.9f, 1.2f, 4.4f}, -0.2f, 0.4f, 0.85f, 1.45f, -1.4f, -0.28f,
                            {0.6f, 0.12f, 0.7f}, {0.95f, 0.85f, 0.2f}};
    return {hatch(hatchShape),
            pickup(pickupShape),
            buggy(buggyShape),
            suv(suvShape),
            beacon(),
            saloon(),
            coupe(),
            van("van", {0.92f, 0.92f, 0.9f}, {0.1f, 0.4f, 0.8f}, 4.8f, 1.9f),
            van("traffic-truck", {0.75f, 0.2f, 0.15f}, {0.95f, 0.95f, 0.95f}, 6.5f, 2.4f),
            // Traffic moves along the ground: its origin is there, not at the axles.
            hatch({"traffic-car", {1.75f, 0.9f, 3.9f}, 0.36f, 0.33f, 0.78f, 1.3f, -1.25f, 0.33f,
                   {0.55f, 0.6f, 0.55f}, {0.4f, 0.42f, 0.4f}})};
}
