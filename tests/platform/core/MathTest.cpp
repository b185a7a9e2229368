/*
 * Exercises the number text, the angle and quaternion maths, the transform hierarchy, the seeded
 * random numbers and the path check of the platform layer. The format, maths, random and path
 * cases call plain functions and objects, while the transform cases build an Engine first, because
 * game objects are created in its active scene. Float results go through expectNear or another
 * tolerance where rounding is expected, and through exact comparison where two ways of working
 * must agree to the bit. In the transform cases the statements build on each other, so their order
 * is part of the expected numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/Engine.hpp"
#include "platform/core/Paths.hpp"
#include "platform/math/Format.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/math/Quaternion.hpp"

using namespace eng;

namespace {

// Compares by component, so a failure names the axis that is off; callers pass a wider eps where
// trigonometry costs more precision.
void expectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The clock text shows whole minutes and seconds capped at 59, as the race clocks compute them.
std::string clockText(float seconds) {
    float minutes = std::floor(seconds / 60.0f);
    // For 59.6 seconds the cap gives 59. Passing the raw value on would let Format::clock round it
    // up to 60.
    float secs = std::fmin(59.0f, seconds - minutes * 60.0f);
    return Format::clock(minutes, std::floor(secs));
}

TEST(FormatTest, ClockAndCoinsAndShortestFloat) {
    // 220 is 3 whole minutes with 40 left over; 60.2 is 1 minute with 0.2 left, which floors to
    // 00.
    struct { float seconds; const char* text; } clocks[] = {
        {220, "3:40"}, {5.2f, "0:05"}, {59.6f, "0:59"}, {60.2f, "1:00"}};
    for (auto& c : clocks) EXPECT_EQ(clockText(c.seconds), c.text) << c.seconds;
    // Halves round away from zero in the "{0:0}" and "{0:00}" forms.
    EXPECT_EQ(Format::whole(2.5), "3");
    // Read together with 2.5 giving 3, this rules out rounding halves to even, which would give 2
    // and 4.
    EXPECT_EQ(Format::whole(3.5), "4");
    EXPECT_EQ(Format::twoDigits(4.5), "05");
    // The seconds are rounded to the nearest whole number, so 59.4 falls to 59 and no minute is
    // carried.
    EXPECT_EQ(Format::clock(0, 59.4), "0:59");
    // Zeros pad to the width only; the sign goes before them; a value that rounds to zero has none.
    EXPECT_EQ(Format::twoDigits(-4.5), "-05");
    EXPECT_EQ(Format::twoDigits(123), "123");
    EXPECT_EQ(Format::whole(-12), "-12");
    EXPECT_EQ(Format::whole(-0.4), "0");
    // Minutes are not folded into hours and may run past two digits.
    EXPECT_EQ(Format::clock(125, 0), "125:00");
    struct { long long coins; const char* text; } coins[] = {
        {0, "0"}, {999, "999"}, {4000, "4,000"}, {90000, "90,000"}, {1234567, "1,234,567"}};
    for (auto& c : coins) EXPECT_EQ(Format::grouped(c.coins), c.text);
    EXPECT_EQ(Format::shortest(1.0f), "1");
    EXPECT_EQ(Format::shortest(12.0f), "12");
    EXPECT_EQ(Format::shortest(1.5f), "1.5");
    // 0.1f is really 0.100000001490116..., so the text must be the shortest one that still reads
    // back as the same float.
    EXPECT_EQ(Format::shortest(0.1f), "0.1");
}

TEST(MathTest, EulerAnglesRoundTripInZeroTo360) {
    Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 270, 5}, {45, 180, 90}, {0, 359.5f, 0}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.eulerAngles();
        // The range is half open: a full turn must read back as 0, not 360.
        EXPECT_GE(back.x, 0); EXPECT_LT(back.x, 360);
        EXPECT_GE(back.y, 0); EXPECT_LT(back.y, 360);
        // The rotations are compared, not the angles, because different triples can describe one
        // rotation and back need not equal e.
        EXPECT_LT(Quaternion::Angle(q, Quaternion::Euler(back)), 0.05f);
    }
    // Negative input reads back in 0..360.
    expectNear(Quaternion::Euler(0, -90, 0).eulerAngles(), {0, 270, 0}, 1e-3f);
}

TEST(MathTest, EulerShortcutsMatchTheGeneralWorkings) {
    // Heading and roll alone must be exactly the components of eulerAngles(), gimbal lock included, and an
    // Euler turn exactly the product of its three axis turns, signed zero angles included.
    const Quaternion rotations[] = {Quaternion::Euler(10, 20, 30), Quaternion::Euler(89.999f, 40, 10),
                                    Quaternion::Euler(-90, 15, 0), Quaternion::Euler(0, 200, 170),
                                    Quaternion::AngleAxis(123, {1, -2, 0.5f})};
    // The turns of 89.999 and -90 about X sit near and at gimbal lock, where heading and roll turn
    // about the same axis and a shortcut could split them differently from eulerAngles().
    for (Quaternion q : rotations) {
        Vector3 e = q.eulerAngles();
        EXPECT_EQ(q.eulerY(), e.y);
        EXPECT_EQ(q.eulerZ(), e.z);
    }
    const Vector3 angles[] = {{0, 0, 0}, {-0.0f, 0, -0.0f}, {0, 33, 0}, {-12, 0, 181}, {5, -0.0f, 7}};
    for (Vector3 a : angles) {
        Quaternion q = Quaternion::Euler(a);
        // The rightmost factor acts first, so this product turns about Z, then X, then Y.
        Quaternion byAxes = Quaternion::AngleAxis(a.y, Vector3::up()) * Quaternion::AngleAxis(a.x, Vector3::right()) *
                            Quaternion::AngleAxis(a.z, Vector3::forward());
        // A quaternion holds the sine and cosine of half the angle, hence the 0.5: a heading of 33
        // degrees becomes about 0.288 radians. The order here is y, x, z, matching the product
        // below.
        const float h[] = {a.y * Mathf::Deg2Rad * 0.5f, a.x * Mathf::Deg2Rad * 0.5f, a.z * Mathf::Deg2Rad * 0.5f};
        Quaternion bySines = Quaternion{0, std::sin(h[0]), 0, std::cos(h[0])} *
                             Quaternion{std::sin(h[1]), 0, 0, std::cos(h[1])} *
                             Quaternion{0, 0, std::sin(h[2]), std::cos(h[2])};
        for (Quaternion other : {byAxes, bySines}) {
            // Ordinary float comparison treats -0.0f and 0.0f as equal, so the sign bits of x and
            // z need their own check.
            EXPECT_EQ(std::signbit(q.x), std::signbit(other.x));
            EXPECT_EQ(std::signbit(q.z), std::signbit(other.z));
            EXPECT_TRUE(q == other);
        }
    }
}

TEST(MathTest, RotationConventions) {
    // A positive turn about Y turns forward towards right; Z is applied first, then X, then Y.
    expectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    // The same handedness about X tips forward downwards, so a positive pitch looks down.
    expectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    Quaternion composed = Quaternion::Euler(0, 90, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 20);
    EXPECT_LT(Quaternion::Angle(composed, Quaternion::Euler(30, 90, 20)), 1e-3f);
    // The direction is not of unit length; equal x and z parts give a heading of 45 degrees.
    Quaternion look = Quaternion::LookRotation({1, 0, 1});
    expectNear(look * Vector3::forward(), Vector3{1, 0, 1}.normalized());
    EXPECT_NEAR(look.eulerAngles().y, 45, 1e-3f);
    Quaternion q = Quaternion::AngleAxis(37, {1, 2, 3});
    expectNear(Quaternion::Inverse(q) * (q * Vector3{4, 5, 6}), {4, 5, 6});
    // Halfway from no turn to a turn of 37 degrees must be 18.5 degrees, which shows that the
    // blend is even in angle.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Slerp(Quaternion::identity(), q, 0.5f)), 18.5f,
                1e-2f);
}

TEST(MathTest, InterpolationHelpers) {
    EXPECT_EQ(Mathf::Lerp(0, 10, 2), 10);  // factor clamped
    EXPECT_EQ(Mathf::Lerp(0, 10, -1), 0);
    // The short way from 350 to 10 is +20 through the wrap, so half of it gives 360, and the
    // result is not folded back to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    // A step of 3 from 9 would pass the target, so it must land on 10 exactly.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    EXPECT_FLOAT_EQ(Mathf::Repeat(370, 360), 10);
    // A plain remainder would keep the sign and give -10; Repeat has to land in the range from 0
    // up to 360.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-10, 360), 350);
    float v = 0, a = 0;
    // The same v goes into every call, so the speed carries over from step to step; 600 steps of
    // 1/60 make 10 seconds, many times the 0.3 smoothing time.
    for (int i = 0; i < 600; ++i) a = Mathf::SmoothDampAngle(a, 90, v, 0.3f, 1.0f / 60);
    EXPECT_NEAR(a, 90, 0.01f);
}

TEST(TransformTest, HierarchyPosesAndReparenting) {
    Engine engine;
    Scene& s = engine.activeScene();
    GameObject& parent = s.CreateGameObject("parent");
    GameObject& child = s.CreateGameObject("child", &parent.transform());
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setRotation(Quaternion::Euler(0, 90, 0));
    // The parent's quarter turn sends local +Z to world +X, so (0, 0, 2) lands 2 to the right of
    // the parent at x = 12.
    child.transform().setLocalPosition({0, 0, 2});
    expectNear(child.transform().position(), {12, 0, 0});
    expectNear(child.transform().forward(), Vector3::right());
    expectNear(parent.transform().InverseTransformPoint({12, 0, 0}), {0, 0, 2});
    expectNear(parent.transform().TransformDirection(Vector3::forward()), Vector3::right());

    GameObject& other = s.CreateGameObject("other");
    other.transform().setPosition({0, 5, 0});
    child.transform().SetParent(&other.transform(), true);  // world pose kept
    expectNear(child.transform().position(), {12, 0, 0});
    // Under other, the kept world point (12, 0, 0) became local (12, -5, 0). Passing false carries
    // those local numbers over unchanged, so the world position jumps instead.
    child.transform().SetParent(&parent.transform(), false);  // local pose kept
    expectNear(child.transform().localPosition(), {12, -5, 0});

    GameObject& spinner = s.CreateGameObject("spinner");
    spinner.transform().setPosition({1, 0, 0});
    // A positive quarter turn about Y takes +X to -Z, so the point (1, 0, 0) ends at (0, 0, -1).
    spinner.transform().RotateAround({0, 0, 0}, Vector3::up(), 90);
    expectNear(spinner.transform().position(), {0, 0, -1});
    spinner.transform().LookAt({0, 0, 5});
    expectNear(spinner.transform().forward(), Vector3::forward());
    spinner.transform().Rotate({0, 90, 0}, Space::World);
    expectNear(spinner.transform().forward(), Vector3::right());
}

// World poses are kept between reads; every change above an object shows in its pose at once.
TEST(TransformTest, WorldPosesFollowEveryChangeAbove) {
    Engine engine;
    Scene& s = engine.activeScene();
    Transform& top = s.CreateGameObject("top").transform();
    Transform& mid = s.CreateGameObject("mid", &top).transform();
    Transform& leaf = s.CreateGameObject("leaf", &mid).transform();
    mid.setLocalPosition({1, 0, 0});
    leaf.setLocalPosition({0, 0, 1});
    struct Case {
        const char* change;
        std::function<void()> apply;
        Vector3 leafAt;
        float leafScale;
    };
    // Each case works on what the earlier ones left behind, so the order matters. After the turn,
    // the offset (1, 0, 1) becomes (1, 0, -1); doubling the scale makes it (2, 0, -2), and adding
    // top's x of 10 gives (12, 0, -2).
    const Case cases[] = {
        {"none", [] {}, {1, 0, 1}, 1},
        {"top moved", [&] { top.setPosition({10, 0, 0}); }, {11, 0, 1}, 1},
        {"top turned", [&] { top.setRotation(Quaternion::Euler(0, 90, 0)); }, {11, 0, -1}, 1},
        {"top scaled", [&] { top.setLocalScale({2, 2, 2}); }, {12, 0, -2}, 2},
        {"mid moved", [&] { mid.setLocalPosition({0, 1, 0}); }, {12, 2, 0}, 2},
        {"mid unparented", [&] { mid.SetParent(nullptr, false); }, {0, 1, 1}, 1},
        {"mid back under top", [&] { mid.SetParent(&top, false); }, {12, 2, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        (void)leaf.position();  // read before the change, so a stale pose would show
        c.apply();
        expectNear(leaf.position(), c.leafAt);
        expectNear(leaf.lossyScale(), Vector3::one() * c.leafScale);
    }
}

TEST(RandomTest, RangesAndSeeds) {
    // Equal seeds must give equal sequences, so each draw from a is matched by the same kind of
    // draw from b to keep the two in step.
    Random a(7), b(7);
    bool sawZero = false, sawFour = false;
    for (int i = 0; i < 2000; ++i) {
        int n = a.Range(0, 5);
        EXPECT_EQ(n, b.Range(0, 5));
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 5);  // upper bound excluded
        sawZero |= n == 0;
        sawFour |= n == 4;
        float f = a.Range(1.0f, 2.0f);
        EXPECT_EQ(f, b.Range(1.0f, 2.0f));
        ASSERT_GE(f, 1.0f);
        // Unlike the whole-number form, the float form may return its upper bound.
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawZero && sawFour);
    // An empty range returns its lower bound instead of failing.
    EXPECT_EQ(a.Range(3, 3), 3);
}

TEST(PathsTest, InsideRefusesEscapes) {
    EXPECT_TRUE(Paths::inside("/data", "tracks/a.json"));
    // Going up is allowed as long as the path stays below the root: this one resolves to
    // /data/b.json, while a/../../b climbs one level too far.
    EXPECT_TRUE(Paths::inside("/data", "a/../b.json"));
    EXPECT_FALSE(Paths::inside("/data", "../secret"));
    EXPECT_FALSE(Paths::inside("/data", "a/../../b"));
    EXPECT_FALSE(Paths::inside("/data", "/etc/passwd"));
    EXPECT_FALSE(Paths::inside("/data", ""));
}

}  // namespace
