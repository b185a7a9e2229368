/*
 * Puts camera components on bare objects, steps the scene at 60 frames a second and compares the
 * resulting pose or zoom with values worked out by hand. Input comes from VirtualInput and stays
 * set from frame to frame until it is changed or cleared, so a test sets it once and then steps.
 * Most checks depend on exact frame counts, because the cameras move by a share or an amount per
 * frame.
 */
#include "SceneryFixture.hpp"

#include "platform/math/Mathf.hpp"
#include "platform/media/Camera.hpp"
#include "scenery/CameraFollow.hpp"
#include "scenery/CameraMovement.hpp"
#include "scenery/OrbitCam.hpp"
#include "scenery/SmoothMouseLook.hpp"
#include "scenery/ZoomInZoomOut.hpp"

using namespace eng;

namespace {

using Cameras = SceneryFixture;

TEST_F(Cameras, AFollowCameraWithoutATargetStaysPut) {
    GameObject& cam = object("Cam");
    cam.transform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 40, 0));
    cam.AddComponent<CameraFollow>();
    // Half a second is long enough for a drift towards the origin or a zero heading to show.
    frames(30);
    EXPECT_EQ(cam.transform().position(), Vector3(1, 2, 3));
    EXPECT_NEAR(cam.transform().eulerAngles().y, 40.0f, 1e-3f);
}

TEST_F(Cameras, AFollowCameraSwingsAlongTheShorterArc) {
    // The target turns at once; at 60 frames per second the heading covers 3/60 = 5 % of what is left each frame.
    struct Case {
        float targetYaw;
        float afterOne, afterTwo;  // expected camera yaw in 0..360
    };
    // For 170 the first frame covers 8.5 degrees and the second 5 % of the remaining 161.5, which
    // is 8.075, giving 16.575. A yaw of 190 is 170 degrees the other way, so the same steps count
    // down from 360: 351.5, then 343.425.
    const Case cases[] = {{170.0f, 8.5f, 16.575f}, {190.0f, 360.0f - 8.5f, 360.0f - 16.575f}};
    for (const Case& c : cases) {
        GameObject& target = object("Target");
        target.transform().setEulerAngles({0, c.targetYaw, 0});
        GameObject& cam = object("Cam");
        cam.transform().setPosition({0, 5, -10});
        CameraFollow& follow = cam.AddComponent<CameraFollow>();
        follow.target = &target.transform();
        frames(1);
        EXPECT_NEAR(cam.transform().eulerAngles().y, c.afterOne, 0.05f) << c.targetYaw;
        frames(1);
        EXPECT_NEAR(cam.transform().eulerAngles().y, c.afterTwo, 0.05f) << c.targetYaw;
        // It trails the target `distance` behind, on the heading it has.
        Vector3 flat = target.transform().position() - cam.transform().position();
        // The height is dropped because the distance is kept on the ground plane.
        flat.y = 0;
        EXPECT_NEAR(flat.magnitude(), follow.distance, 1e-3f);
        Object::Destroy(&target);
        Object::Destroy(&cam);
        // Gives the engine a step to remove both objects before the next case creates others with
        // the same names.
        frames(1);
    }
}

TEST_F(Cameras, AnOrbitFlickKeepsTurningAndSlows) {
    GameObject& target = object("Target");
    GameObject& cam = object("Cam");
    OrbitCam& orbit = cam.AddComponent<OrbitCam>();
    orbit.target = &target.transform();
    // The component gets one frame to start before its yaw is taken as the baseline.
    frames(1);
    const float yaw0 = orbit.rotationYAxis;
    VirtualInput::SetKey(KeyCode::Mouse0, true);
    VirtualInput::SetAxis("Mouse X", 10.0f);
    frames(1);
    // 120 gain × 10 units × 0.02 = 24 degrees a frame of momentum, turned in the same frame.
    EXPECT_NEAR(orbit.rotationYAxis - yaw0, 24.0f, 1e-3f);
    // Releases the button and the drag, so that what turns the camera from here on is leftover
    // momentum.
    VirtualInput::Clear();
    const float yaw1 = orbit.rotationYAxis;
    frames(1);
    const float secondFrame = orbit.rotationYAxis - yaw1;
    // With a smoothTime of 2 this is 24 × (1 − 2/60) = 23.2 degrees.
    EXPECT_NEAR(secondFrame, 24.0f * (1.0f - 2.0f / 60.0f), 1e-3f) << "the momentum decays by frame time × smoothTime";
    // Losing 1/30 a frame for 120 more frames leaves about 0.4 of the 24 degrees, well below the
    // 2.4 allowed.
    frames(120);
    EXPECT_LT(std::fabs(orbit.velocityX), 0.1f * 24.0f);
    // The camera sits on the orbit, looking in.
    EXPECT_NEAR((cam.transform().position() - target.transform().position()).magnitude(), orbit.distance, 1e-3f);
}

TEST_F(Cameras, AnOrbitsPitchStaysWithinItsLimitsAndYawDoesNot) {
    GameObject& target = object("Target");
    OrbitCam& orbit = object("Cam").AddComponent<OrbitCam>();
    orbit.target = &target.transform();
    // The two drags push the pitch against both ends. The limits are checked after each frame, so
    // a brief overshoot would be caught too.
    for (float drag : {-50.0f, 50.0f}) {
        VirtualInput::SetKey(KeyCode::Mouse0, true);
        VirtualInput::SetAxis("Mouse Y", drag);
        VirtualInput::SetAxis("Mouse X", 50.0f);
        for (int i = 0; i < 60; ++i) {
            frames(1);
            EXPECT_GE(orbit.rotationXAxis, orbit.yMinLimit);
            EXPECT_LE(orbit.rotationXAxis, orbit.yMaxLimit);
        }
    }
    // More than two full turns can only be read if the yaw is left to add up instead of being
    // wrapped into 0..360.
    EXPECT_GT(orbit.rotationYAxis, 720.0f) << "yaw is not limited";
}

TEST_F(Cameras, AFreeCameraMovesDiagonallyWithTwoArrows) {
    GameObject& cam = object("Cam");
    cam.AddComponent<CameraMovement>();
    VirtualInput::SetKey(KeyCode::RightArrow, true);
    VirtualInput::SetKey(KeyCode::UpArrow, true);
    seconds(1.0);
    // Each arrow gives its full 2 units a second. The two are not scaled down together, so the
    // diagonal path is about 2.83 units long.
    EXPECT_NEAR(cam.transform().position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(cam.transform().position().z, 2.0f, 1e-3f);
    EXPECT_NEAR(cam.transform().position().y, 0.0f, 1e-6f);
}

TEST_F(Cameras, PinchZoomKeepsTheViewBetween45And70) {
    GameObject& cam = object("Cam");
    Camera& camera = cam.AddComponent<Camera>();
    // Starts below the lower limit to show that the clamp works without a pinch.
    camera.fieldOfView = 30;
    cam.AddComponent<ZoomInZoomOut>();
    frames(1);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 45) << "clamped on the first frame, no finger down";

    // Builds a finger in mid-move: at is where it is now, and at minus moved is where it was a
    // frame ago.
    auto finger = [](int id, Vector2 at, Vector2 moved) {
        Touch t;
        t.fingerId = id;
        t.position = at;
        t.deltaPosition = moved;
        t.phase = TouchPhase::Moved;
        return t;
    };
    // Two fingers coming 40 px closer each: the view widens by 0.1 per pixel of their relative motion.
    camera.fieldOfView = 50;
    VirtualInput::SetTouches({finger(0, {100, 100}, {20, 0}), finger(1, {300, 100}, {-20, 0})});
    frames(1);
    // The fingers were at 80 and 320, 240 px apart, and are now 200 px apart: 40 × 0.1 = 4 degrees
    // on top of 50.
    EXPECT_NEAR(camera.fieldOfView, 54.0f, 1e-3f);
    // Moving apart narrows it again.
    VirtualInput::SetTouches({finger(0, {100, 100}, {-10, 0}), finger(1, {300, 100}, {10, 0})});
    frames(1);
    // The gap grew from 180 to 200 px, so 20 × 0.1 = 2 degrees come off 54.
    EXPECT_NEAR(camera.fieldOfView, 52.0f, 1e-3f);
    // Three fingers: nothing but the clamp.
    VirtualInput::SetTouches({finger(0, {100, 100}, {50, 0}), finger(1, {300, 100}, {-50, 0}),
                              finger(2, {200, 300}, {0, 50})});
    frames(1);
    EXPECT_NEAR(camera.fieldOfView, 52.0f, 1e-3f);
}

TEST_F(Cameras, TheRotationHoldSettlesAtItsNearestLimit) {
    GameObject& o = object("Holder");
    o.transform().setLocalEulerAngles({0, 30, 0});
    SmoothMouseLook& look = o.AddComponent<SmoothMouseLook>();
    // A lower limit above 0 makes the clamp visible, since an angle resting at 0 has to be lifted
    // to 10.
    look.minimumY = 10;
    frames(1);
    EXPECT_FLOAT_EQ(look.rotationY, 10);
    const Quaternion held = o.transform().localRotation();
    // Pitched up by 10 degrees from where it started, and held there against any other turn.
    EXPECT_NEAR(Quaternion::Angle(held, Quaternion::Euler(0, 30, 0)), 10.0f, 1e-2f);
    // A roll from outside is overwritten, because the component sets its held rotation again as
    // the frames pass.
    o.transform().Rotate({0, 0, 45});
    frames(5);
    EXPECT_NEAR(Quaternion::Angle(o.transform().localRotation(), held), 0.0f, 1e-2f);
}

}  // namespace
