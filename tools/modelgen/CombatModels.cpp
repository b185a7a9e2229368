#include "CombatModels.hpp"

#include "ModelSketch.hpp"

using eng::Color;
using eng::Quaternion;
using eng::Vector3;

namespace {

const Color kBlack{0.07f, 0.07f, 0.08f}, kGunMetal{0.2f, 0.21f, 0.23f}, kSteel{0.62f, 0.64f, 0.67f},
    kWood{0.45f, 0.28f, 0.14f}, kSkin{0.8f, 0.6f, 0.45f}, kOlive{0.34f, 0.38f, 0.2f}, kDarkOlive{0.22f, 0.25f, 0.13f},
    kRed{0.8f, 0.1f, 0.08f}, kGlass{0.15f, 0.2f, 0.28f}, kLamp{1.0f, 0.95f, 0.75f},
    kWhite{0.93f, 0.93f, 0.9f}, kOrange{0.95f, 0.45f, 0.05f};

eng::Model soldier() {
    ModelSketch m("soldier");
    ShapeBuilder s = m.node("Soldier");
    // Olive alone melts into grass and mud: a charcoal uniform reads dark on snow and grass, and the
    // red vest and the black helmet with its red band mark an enemy on every ground.
    const Color uniform{0.2f, 0.21f, 0.19f}, vest{0.78f, 0.14f, 0.1f}, helmet{0.1f, 0.1f, 0.11f};
    for (float x : {-0.12f, 0.12f}) {
        s.box({x, -0.84f, 0.04f}, {0.15f, 0.12f, 0.3f}, kBlack);            // boots
        s.tube({x, -0.78f, 0}, {x, -0.38f, 0.02f}, 0.075f, uniform, 6);    // shins
        s.tube({x, -0.38f, 0.02f}, {x, 0.02f, 0}, 0.09f, uniform, 6);      // thighs
        s.box({x * 1.05f, -0.38f, 0.06f}, {0.12f, 0.1f, 0.08f}, kBlack);   // knee pads
    }
    s.box({0, 0.0f, 0}, {0.44f, 0.1f, 0.27f}, kBlack);                      // belt
    s.box({0, 0.3f, 0}, {0.44f, 0.58f, 0.26f}, uniform);                    // jacket
    s.box({0, 0.33f, 0.01f}, {0.47f, 0.4f, 0.3f}, vest);                    // vest
    for (float x : {-0.12f, 0.0f, 0.12f}) s.box({x, 0.2f, 0.17f}, {0.1f, 0.12f, 0.05f}, kBlack);  // pouches
    s.box({0, 0.36f, -0.2f}, {0.34f, 0.42f, 0.16f}, kBlack);                // pack
    s.box({-0.26f, 0.48f, 0}, {0.06f, 0.08f, 0.2f}, kWhite);                // armband, seen from afar
    s.box({0, 0.62f, 0}, {0.12f, 0.08f, 0.12f}, kSkin);                     // neck
    s.sphere({0, 0.75f, 0.01f}, {0.12f, 0.14f, 0.13f}, 4, 8, kSkin);
    s.sphere({0, 0.82f, 0}, {0.16f, 0.1f, 0.17f}, 3, 10, helmet);           // helmet
    s.frustum({0, 0.78f, 0}, {0, 1, 0}, 0.18f, 0.16f, 0.04f, 10, kRed);     // its band
    // Both arms hold the rifle, which hangs at the right shoulder pointing ahead.
    s.tube({0.26f, 0.55f, 0}, {0.31f, 0.33f, 0.2f}, 0.06f, uniform, 6);
    s.tube({0.31f, 0.33f, 0.2f}, {0.3f, 0.43f, 0.5f}, 0.055f, uniform, 6);
    s.box({0.3f, 0.44f, 0.53f}, {0.07f, 0.08f, 0.08f}, kSkin);
    s.tube({-0.26f, 0.55f, 0}, {-0.14f, 0.34f, 0.26f}, 0.06f, uniform, 6);
    s.tube({-0.14f, 0.34f, 0.26f}, {0.24f, 0.46f, 0.7f}, 0.055f, uniform, 6);
    s.box({0.26f, 0.47f, 0.72f}, {0.07f, 0.08f, 0.08f}, kSkin);
    return m.finish();
}

/// A gun's working parts along +Z, muzzle at 0.6 m: receiver, barrel, sight.
void action(ShapeBuilder& s, float bore, float bodyLength, Color body) {
    s.box({0, 0, 0.02f}, {bore * 4, bore * 6, bodyLength}, body);
    s.tube({0, bore, bodyLength * 0.5f}, {0, bore, 0.6f}, bore, kBlack, 6);
    s.cylinder({0, bore, 0.57f}, {0, 0, 1}, bore * 1.6f, 0.06f, 6, kBlack);  // muzzle brake
    s.box({0, bore * 4, 0.0f}, {bore * 1.5f, bore * 2, bore * 5}, kBlack);   // sight
}

eng::Model rifle() {
    ModelSketch m("rifle");
    ShapeBuilder s = m.node("Rifle");
    action(s, 0.016f, 0.42f, kGunMetal);
    s.wedge({0, -0.03f, -0.33f}, {0.05f, 0.13f, 0.26f}, 0.07f, kWood, Quaternion::Euler(0, 180, 0));  // stock
    s.box({0, -0.02f, 0.3f}, {0.06f, 0.06f, 0.2f}, kWood);                       // fore-end
    s.box({0, -0.1f, 0.08f}, {0.04f, 0.14f, 0.07f}, kBlack, Quaternion::Euler(12, 0, 0));  // magazine
    s.box({0, -0.08f, -0.09f}, {0.04f, 0.1f, 0.05f}, kBlack, Quaternion::Euler(-15, 0, 0));  // grip
    return m.finish();
}

eng::Model gunTurret() {
    ModelSketch m("gun-turret");
    ShapeBuilder s = m.node("Gun");
    // A post down to the car's roof with a ring at its top; the gun sits on the ring.
    s.cylinder({0, -0.6f, -0.1f}, {0, 1, 0}, 0.06f, 1.0f, 8, kGunMetal);
    s.cylinder({0, -1.08f, -0.1f}, {0, 1, 0}, 0.3f, 0.06f, 10, kBlack);
    s.cylinder({0, -0.1f, -0.1f}, {0, 1, 0}, 0.22f, 0.08f, 10, kGunMetal);
    for (float x : {-0.07f, 0.07f}) {
        s.tube({x, 0.02f, 0.2f}, {x, 0.02f, 0.6f}, 0.025f, kBlack, 6);
        s.cylinder({x, 0.02f, 0.57f}, {0, 0, 1}, 0.035f, 0.06f, 6, kBlack);
    }
    s.box({0, 0.02f, -0.02f}, {0.26f, 0.18f, 0.46f}, kGunMetal);     // receiver
    s.box({0.2f, -0.02f, -0.05f}, {0.14f, 0.16f, 0.26f}, kOlive);    // ammunition box
    s.box({0, 0.12f, 0.2f}, {0.5f, 0.34f, 0.04f}, kDarkOlive, Quaternion::Euler(-10, 0, 0));  // shield
    for (float x : {-0.12f, 0.12f}) s.tube({x, 0.0f, -0.25f}, {x * 1.4f, -0.02f, -0.45f}, 0.02f, kBlack, 5);  // handles
    return m.finish();
}

eng::Model gunBike() {
    ModelSketch m("gun-bike");
    ShapeBuilder s = m.node("Gun");
    action(s, 0.018f, 0.38f, kGunMetal);
    s.cylinder({0, -0.09f, 0.02f}, {1, 0, 0}, 0.08f, 0.07f, 10, kOlive);  // drum magazine
    s.box({0, -0.1f, -0.05f}, {0.05f, 0.12f, 0.12f}, kBlack);            // bracket
    s.tube({-0.02f, -0.05f, 0.35f}, {-0.09f, -0.22f, 0.42f}, 0.012f, kBlack, 4);  // bipod, folded forward
    s.tube({0.02f, -0.05f, 0.35f}, {0.09f, -0.22f, 0.42f}, 0.012f, kBlack, 4);
    return m.finish();
}

eng::Model grenade() {
    ModelSketch m("grenade");
    ShapeBuilder s = m.node("Grenade");
    // A little bigger than a real one, so it reads on the road from the saddle.
    const Color body{0.25f, 0.32f, 0.14f};
    s.sphere({0, -0.02f, 0}, {0.1f, 0.12f, 0.1f}, 5, 8, body);
    for (float y : {-0.07f, -0.01f, 0.05f}) s.ring({0, y, 0}, {0, 1, 0}, 0.104f, 0.08f, 0.02f, 8, kDarkOlive);
    s.cylinder({0, 0.12f, 0}, {0, 1, 0}, 0.035f, 0.06f, 8, kSteel);
    s.box({0.04f, 0.08f, 0}, {0.025f, 0.12f, 0.03f}, kSteel, Quaternion::Euler(0, 0, -20));  // lever
    s.ring({-0.05f, 0.13f, 0}, {0, 0, 1}, 0.03f, 0.022f, 0.008f, 8, kSteel);                // pin ring
    return m.finish();
}

eng::Model tram() {
    ModelSketch m("tram");
    ShapeBuilder s = m.node("Tram");
    const float L = 12.0f, W = 2.6f;
    const Color paint{0.8f, 0.16f, 0.12f}, cream{0.92f, 0.88f, 0.75f};
    s.box({0, 0.45f, 0}, {W * 0.8f, 0.4f, L - 1.0f}, kBlack);  // underframe
    for (float z : {-4.0f, 4.0f}) {
        s.box({0, 0.38f, z}, {W * 0.75f, 0.3f, 2.4f}, kGunMetal);  // bogie
        for (float x : {-0.95f, 0.95f})
            for (float dz : {-0.75f, 0.75f}) s.cylinder({x, 0.36f, z + dz}, {1, 0, 0}, 0.34f, 0.14f, 10, kBlack);
    }
    s.box({0, 1.15f, 0}, {W, 1.0f, L}, paint);                 // lower body
    s.box({0, 1.1f, 0}, {W * 1.01f, 0.12f, L * 1.001f}, cream);  // waist stripe
    s.box({0, 2.05f, 0}, {W * 0.98f, 0.8f, L * 0.99f}, kGlass);  // windows all along
    for (int i = 0; i <= 8; ++i) {                                 // pillars between them
        float z = -L * 0.5f + 0.15f + (L - 0.3f) * static_cast<float>(i) / 8.0f;
        s.box({0, 2.05f, z}, {W * 1.0f, 0.8f, 0.14f}, cream);
    }
    s.box({0, 2.6f, 0}, {W, 0.3f, L}, cream);                   // roof line
    s.box({0, 2.85f, 0}, {W * 0.8f, 0.2f, L - 0.6f}, kSteel);    // roof
    s.box({0, 3.05f, 1.0f}, {1.0f, 0.2f, 2.2f}, kGunMetal);      // roof gear
    // The pantograph up to the wire.
    s.tube({0, 3.15f, 1.8f}, {0, 3.75f, 0.9f}, 0.04f, kBlack, 5);
    s.tube({0, 3.75f, 0.9f}, {0, 4.15f, 1.6f}, 0.04f, kBlack, 5);
    s.tube({-0.7f, 4.15f, 1.6f}, {0.7f, 4.15f, 1.6f}, 0.04f, kSteel, 5);
    for (float end : {-1.0f, 1.0f}) {
        const float z = end * L * 0.5f;
        for (float x : {-0.8f, 0.8f}) s.box({x, 0.95f, z}, {0.3f, 0.18f, 0.06f}, end > 0 ? kLamp : kRed);
        s.box({0, 0.55f, z}, {W * 0.85f, 0.2f, 0.12f}, kBlack);  // bumper
        s.box({0, 2.65f, z}, {1.2f, 0.22f, 0.04f}, kOrange);     // destination board
    }
    return m.finish();
}

/// A boat's hull: a flat deck at `freeboard` whose last `bowLength` metres narrow to the bow at +Z, sides
/// sloping in to a narrower bottom below the waterline (y 0).
void hull(ShapeBuilder& s, float length, float beam, float freeboard, float draft, float bowLength, Color top,
          Color side, Color bottom) {
    const float h = freeboard, d = -draft, half = beam * 0.5f, keel = beam * 0.25f;
    const float zs = -length * 0.5f, zb = length * 0.5f - bowLength, zt = length * 0.5f;
    const Vector3 inside{0, (h + d) * 0.5f, (zs + zb) * 0.5f};
    const Vector3 sL{-half, h, zs}, sR{half, h, zs}, mL{-half, h, zb}, mR{half, h, zb}, bow{0, h + 0.12f, zt};
    const Vector3 kL{-keel, d, zs}, kR{keel, d, zs}, nL{-keel, d, zb}, nR{keel, d, zb},
        keelBow{0, d * 0.2f, zt - 0.15f};
    s.quad(sL, sR, mR, mL, top, inside);                  // deck
    s.triangle(mL, mR, bow, top, inside);
    s.quad(sL, mL, nL, kL, side, inside);                 // sides
    s.quad(sR, mR, nR, kR, side, inside);
    s.quad(mL, bow, keelBow, nL, side, inside);
    s.quad(mR, bow, keelBow, nR, side, inside);
    s.quad(sL, sR, kR, kL, side, inside);                 // transom
    s.quad(kL, kR, nR, nL, bottom, inside);               // bottom
    s.triangle(nL, nR, keelBow, bottom, inside);
}

eng::Model boatSmall() {
    ModelSketch m("boat-small");
    ShapeBuilder s = m.node("Boat");
    // An inflatable: grey floor, fat orange tubes round it, an outboard at the back.
    hull(s, 3.6f, 1.6f, 0.25f, 0.15f, 1.0f, {0.3f, 0.32f, 0.34f}, kGunMetal, kBlack);
    for (float x : {-0.72f, 0.72f}) s.tube({x, 0.3f, -1.75f}, {x, 0.3f, 0.75f}, 0.2f, kOrange, 8);
    s.tube({-0.72f, 0.3f, 0.75f}, {0, 0.35f, 1.7f}, 0.2f, kOrange, 8);
    s.tube({0.72f, 0.3f, 0.75f}, {0, 0.35f, 1.7f}, 0.2f, kOrange, 8);
    s.box({0, 0.42f, -0.2f}, {1.2f, 0.08f, 0.35f}, kWood);  // bench
    s.box({0, 0.55f, -1.95f}, {0.3f, 0.45f, 0.35f}, kBlack);  // outboard motor
    s.box({0, 0.05f, -2.0f}, {0.1f, 0.5f, 0.15f}, kGunMetal);
    s.tube({0, 0.7f, -1.85f}, {0, 0.75f, -1.3f}, 0.025f, kBlack, 4);  // tiller
    return m.finish();
}

eng::Model boatMedium() {
    ModelSketch m("boat-medium");
    ShapeBuilder s = m.node("Boat");
    const Color blue{0.1f, 0.3f, 0.75f};
    hull(s, 5.2f, 2.0f, 0.6f, 0.35f, 1.6f, kWhite, kWhite, blue);
    s.box({0, 0.35f, 0.0f}, {2.02f, 0.12f, 3.4f}, blue);               // stripe
    s.box({0, 0.9f, 0.2f}, {0.8f, 0.6f, 0.6f}, kWhite);                 // console
    s.box({0, 1.3f, 0.45f}, {1.4f, 0.45f, 0.05f}, kGlass, Quaternion::Euler(-20, 0, 0));  // windscreen
    s.box({0, 0.8f, -1.3f}, {1.6f, 0.4f, 0.6f}, blue);                  // rear seat
    s.box({0, 0.75f, -2.65f}, {0.45f, 0.7f, 0.4f}, kBlack);             // outboard
    s.tube({0, 1.5f, -0.6f}, {0, 2.3f, -0.6f}, 0.03f, kSteel, 4);       // aerial
    return m.finish();
}

eng::Model boatLarge() {
    ModelSketch m("boat-large");
    ShapeBuilder s = m.node("Boat");
    const Color grey{0.45f, 0.48f, 0.5f}, dark{0.25f, 0.27f, 0.29f};
    hull(s, 6.5f, 2.4f, 0.7f, 0.45f, 2.0f, dark, grey, kBlack);
    s.box({0, 1.3f, -0.6f}, {1.8f, 1.1f, 2.2f}, grey);                  // wheelhouse
    s.box({0, 1.55f, -0.6f}, {1.82f, 0.4f, 2.0f}, kGlass);              // its windows
    s.box({0, 1.9f, -0.6f}, {2.0f, 0.08f, 2.4f}, dark);                 // roof
    s.tube({0, 1.95f, -1.1f}, {0, 3.0f, -1.1f}, 0.05f, kSteel, 5);      // mast
    s.box({0, 3.0f, -1.1f}, {0.7f, 0.05f, 0.05f}, kSteel);
    s.box({0, 3.1f, -1.1f}, {0.12f, 0.12f, 0.12f}, kRed);
    s.cylinder({0, 0.85f, 1.6f}, {0, 1, 0}, 0.3f, 0.3f, 10, dark);      // bow gun
    s.tube({0, 1.05f, 1.6f}, {0, 1.1f, 2.5f}, 0.05f, kBlack, 6);
    for (float x : {-1.15f, 1.15f}) s.tube({x, 0.9f, -2.8f}, {x, 0.9f, 0.8f}, 0.03f, kSteel, 4);  // rails
    s.box({0, 0.95f, -3.0f}, {1.6f, 0.5f, 0.4f}, kOrange);              // life raft
    return m.finish();
}

eng::Model carWreck() {
    ModelSketch m("car-wreck");
    ShapeBuilder s = m.node("Wreck");
    // A car's size and origin (axle height), burnt out: scorched shell, empty cabin, rims on the ground.
    const Color soot{0.1f, 0.09f, 0.09f}, burnt{0.2f, 0.16f, 0.13f}, rust{0.42f, 0.22f, 0.1f};
    const float y0 = -0.3f, w = 1.8f, len = 4.2f;
    s.box({0, y0 + 0.24f, 0}, {w, 0.5f, len}, burnt);
    s.box({0, y0 + 0.5f, 1.35f}, {w * 0.97f, 0.08f, 1.3f}, rust, Quaternion::Euler(6, 0, 3));  // buckled bonnet
    s.box({0, y0 + 0.5f, -1.6f}, {w * 0.96f, 0.08f, 0.9f}, rust, Quaternion::Euler(-4, 0, -2));
    for (float x : {-0.78f, 0.78f}) {                                      // the cabin's bare frame
        s.tube({x, y0 + 0.5f, 0.7f}, {x * 0.9f, y0 + 1.05f, 0.1f}, 0.05f, soot, 4);
        s.tube({x * 0.9f, y0 + 1.05f, 0.1f}, {x * 0.9f, y0 + 0.98f, -1.0f}, 0.05f, soot, 4);
        s.tube({x * 0.9f, y0 + 0.98f, -1.0f}, {x, y0 + 0.5f, -1.15f}, 0.05f, soot, 4);
    }
    s.box({0, y0 + 1.0f, -0.5f}, {w * 0.8f, 0.05f, 1.1f}, soot, Quaternion::Euler(0, 0, 5));  // sagging roof
    s.box({0, y0 + 0.52f, -0.3f}, {w * 0.7f, 0.1f, 1.4f}, kBlack);       // seats burnt to springs
    for (float x : {-0.8f, 0.8f})
        for (float z : {1.35f, -1.3f}) s.cylinder({x, y0 + 0.12f, z}, {1, 0, 0}, 0.25f, 0.18f, 10, kGunMetal);
    return m.finish();
}

}  // namespace

std::vector<eng::Model> CombatModels::make() {
    return {soldier(), rifle(),  gunTurret(),  gunBike(),   grenade(),
            tram(),    boatSmall(), boatMedium(), boatLarge(), carWreck()};
}
