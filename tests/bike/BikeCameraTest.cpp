// The race camera on the test ground: following, line of sight, field of view, viewpoints, the HUD,
// the reset and the police-light switch.
#include "BikeRide.hpp"
#include "bike/PoliceLights.hpp"
#include "platform/media/Camera.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

using eng::Color;
using eng::Mathf;
using eng::Quaternion;
using eng::Vector3;
using G = BikeTestGround;

namespace {
eng::Camera& lens(BikeRide& r) { return *r.camera().GetComponent<eng::Camera>(); }
Vector3 cameraAt(BikeRide& r) { return r.camera().transform().position(); }
}  // namespace

// The camera keeps its distance from a point cam.height above the bike, not from the bike itself,
// so the test measures from that raised point.
TEST(BikeCameraTest, FollowsFromBehindAtItsPitchAndWidensWithSpeed) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    r.ride(2.0);
    BikeCamera& cam = r.camera();
    Vector3 look = r.position() + Vector3{0, cam.height, 0};
    EXPECT_NEAR(Vector3::Distance(cameraAt(r), look), cam.distance, 0.01f);
    EXPECT_LT(cameraAt(r).z, r.position().z) << "behind the bike";
    EXPECT_NEAR(cam.transform().eulerAngles().x, cam.Angle, 0.01f);
    EXPECT_FLOAT_EQ(lens(r).fieldOfView, 60.0f);
    r.rideLane(G::kStreetLane, 160.0f, [&] { return r.bike().speed >= 150.0f; });
    // One more frame lets the camera take in the final speed. At 150 the view is 150 / 10 + 60 =
    // 75 degrees.
    r.engine.step(1.0 / 60.0);
    EXPECT_NEAR(lens(r).fieldOfView, r.bike().speed / 10.0f + 60.0f, 0.01f);
    EXPECT_LT(cameraAt(r).z, r.position().z);
}

// The wall stands closer behind the bike than the camera's usual distance, so the line of sight is
// cut and the camera has to come in by more than a metre.
TEST(BikeCameraTest, AWallBehindTheBikePullsTheCameraIn) {
    BikeRide r(1);
    // Facing away from the wall, two metres in front of it.
    r.place(G::kWallLane, G::kWallZ + 1.0f + 2.0f);
    r.ride(1.0);
    float d = Vector3::Distance(cameraAt(r), r.position() + Vector3{0, r.camera().height, 0});
    EXPECT_LT(d, r.camera().distance - 1.0f);
    // The wall's face lies one metre in front of kWallZ. The small allowance covers rounding.
    EXPECT_GE(cameraAt(r).z, G::kWallZ + 1.0f - 1e-3f) << "the camera stops at the wall's face";
    // A direct call from a point far from the wall, to show that the shortening comes from an
    // obstacle and not from the method itself.
    EXPECT_FLOAT_EQ(r.camera().AdjustLineOfSight({0, 1, -100}, Vector3::back()), r.camera().distance)
        << "open ground: the full distance";
}

// Switch runs 0, 1, 2 and back to 0. Zero means following, and viewpoint n is entry n - 1 of
// cameraSwitchView.
TEST(BikeCameraTest, ViewpointsComeInTurnAndTheLastLeadsBackToFollowing) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    BikeCamera& cam = r.camera();
    ASSERT_EQ(cam.cameraSwitchView.size(), 2u);
    cam.CameraSwitch();
    EXPECT_EQ(cam.Switch, 1);
    // The camera gets two seconds to arrive before its place and angle are compared with the
    // viewpoint.
    r.ride(2.0);
    EXPECT_LT(Vector3::Distance(cameraAt(r), cam.cameraSwitchView[0]->position()), 1e-3f);
    EXPECT_LT(Quaternion::Angle(cam.transform().rotation(), cam.cameraSwitchView[0]->rotation()), 1.0f);
    cam.CameraSwitch();
    EXPECT_EQ(cam.Switch, 2);
    cam.CameraSwitch();
    EXPECT_EQ(cam.Switch, 0);
}

TEST(BikeCameraTest, AfterAFallTheCameraLooksAtTheRider) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    r.bike().crash = true;
    // The fall is set up by hand: the crash flag together with a running rest timer stands for a
    // rider on the ground.
    r.rider().timer = 5.0f;  // the rider is down
    r.engine.step(1.0 / 60.0);
    Vector3 toRider = (r.camera().BikerMan->position() - cameraAt(r)).normalized();
    // The dot product of two unit vectors is the cosine of the angle between them, so 0.999 allows
    // about 2.6 degrees.
    EXPECT_GT(Vector3::Dot(r.camera().transform().forward(), toRider), 0.999f);
}

TEST(BikeCameraTest, HudShowsSpeedGearTachometerAndBoost) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    r.bike().currentGear = 3;  // whatever the box holds, a standing bike shows neutral
    r.engine.step(1.0 / 60.0);
    EXPECT_EQ(r.made.speedText->text, "0");
    EXPECT_EQ(r.made.gearText->text, "N");
    EXPECT_EQ(r.made.gearText->color, Color::white());
    // A full reserve shows as a bar at its full scale.
    EXPECT_EQ(r.made.boostBar->transform().localScale(), Vector3(1, 1, 1));
    r.rideLane(G::kStreetLane, 80.0f, [&] { return r.bike().speed > 60.0f; });
    r.engine.step(1.0 / 60.0);
    const BikeControl& b = r.bike();
    // The speed is cut to a whole number, not rounded: 60.9 shows as "60".
    EXPECT_EQ(r.made.speedText->text, std::to_string(int(b.speed)));
    EXPECT_EQ(r.made.gearText->text, std::to_string(b.currentGear));
    EXPECT_EQ(r.made.gearText->color, Color::green());
    EXPECT_EQ(r.camera().gearst, b.currentGear);
    EXPECT_FLOAT_EQ(r.camera().thisAngle, BikeCamera::needleAngle(b.motorRPM));
    // The needle turns clockwise as the angle grows, hence the minus sign on the forward axis.
    Quaternion needle = Quaternion::AngleAxis(-r.camera().thisAngle, Vector3::forward());
    EXPECT_LT(Quaternion::Angle(r.made.needle->transform().localRotation(), needle), 0.01f);
    r.camera().BikeShift(true);
    r.ride(1.0, [&] {
        r.pedal(1.0f);
        return true;
    });
    // The bar's width is the share of the reserve left, so a reserve of 80 gives a scale of 0.8.
    EXPECT_NEAR(r.made.boostBar->transform().localScale().x, b.powerShift / 100.0f, 0.01f);
    EXPECT_LT(b.powerShift, 90.0f);
}

TEST(BikeCameraTest, ResetActsOnceInTwoSeconds) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    BikeCamera& cam = r.camera();
    // Read before the bike is turned by 40 degrees, because the reset must bring the bike back to
    // this heading.
    float camHeading = cam.transform().eulerAngles().y;
    r.body().MoveRotation(Quaternion::Euler(0, 40, 0));
    cam.RestBike();
    r.engine.step(0.02);
    EXPECT_GT(r.body().velocity().y, 3.0f) << "lifted";
    EXPECT_NEAR(Mathf::DeltaAngle(r.heading(), camHeading), 0.0f, 1.0f) << "turned to the camera's heading";
    // The cool-down starts at 2 seconds when the reset acts, and one step of 0.02 has already run
    // off it.
    EXPECT_FLOAT_EQ(cam.restTime, 2.0f - 0.02f);
    // Rides until about one second of the cool-down is left, so the next attempt falls inside it.
    r.ride(3.0, [&] { return cam.restTime > 1.0f; });
    float heading = r.heading();
    r.body().MoveRotation(Quaternion::Euler(0, heading + 60.0f, 0));
    cam.RestBike();  // within the cool-down: nothing
    r.engine.step(0.02);
    // DeltaAngle brings the sum into the half-turn range on either side of zero. The bike still
    // has its extra 60 degrees, so the second reset did not act.
    EXPECT_NEAR(r.heading(), Mathf::DeltaAngle(0, heading + 60.0f), 1.0f);
    EXPECT_LT(cam.restTime, 1.0f);
    r.ride(3.0);
    // Three seconds is longer than what was left, and the timer stops at zero instead of going
    // below it.
    EXPECT_EQ(cam.restTime, 0.0f);
    cam.RestBike();
    EXPECT_EQ(cam.restTime, 2.0f) << "after the cool-down it acts again";
}

// On a bike without police lights the switch leaves PLValue at 0. On a police bike it alternates
// between 1 and 0, and the lights follow.
TEST(BikeCameraTest, PoliceSwitchRunsTheLightsOfAPoliceBikeOnly) {
    BikeRide plain(1);
    plain.camera().PoliceLightSwitch();
    EXPECT_EQ(plain.camera().PLValue, 0);

    BikeRide police(1, {.policeLights = true});
    PoliceLights& lights = *police.made.bike.police;
    police.camera().PoliceLightSwitch();
    EXPECT_EQ(police.camera().PLValue, 1);
    EXPECT_TRUE(lights.activeLight);
    police.camera().PoliceLightSwitch();
    EXPECT_EQ(police.camera().PLValue, 0);
    EXPECT_FALSE(lights.activeLight);
}

TEST(BikeCameraTest, ReadsWhicheverBodyItsTargetHasNow) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    // A frame has to pass before the camera has looked up the bike behind its target.
    r.engine.step(1.0 / 60.0);
    BikeCamera& cam = r.camera();
    ASSERT_EQ(cam.bikeScript, &r.bike());

    // A target without a bike or a body: nothing to read, until a body is added to it.
    eng::GameObject& post = r.engine.activeScene().CreateGameObject("Post");
    // Only the target is changed. The camera must notice by itself that its old bike and body no
    // longer belong to it.
    cam.target = &post.transform();
    r.engine.step(1.0 / 60.0);
    EXPECT_EQ(cam.bikeScript, nullptr);
    EXPECT_EQ(cam.myRigidbody, nullptr);
    auto& body = post.AddComponent<eng::Rigidbody>();
    r.engine.step(1.0 / 60.0);
    EXPECT_EQ(cam.myRigidbody, &body);
    // Removed again: let go of from the frame after.
    eng::Object::Destroy(&body);
    // Destruction is deferred, so one frame carries it out and the next one sees the body gone.
    r.engine.step(1.0 / 60.0);
    r.engine.step(1.0 / 60.0);
    EXPECT_EQ(cam.myRigidbody, nullptr);

    // Given the bike back, it is found again.
    cam.target = &r.bike().transform();
    r.engine.step(1.0 / 60.0);
    EXPECT_EQ(cam.bikeScript, &r.bike());
    // Both references come back from the target alone, without any other call on the camera.
    EXPECT_EQ(cam.myRigidbody, r.bike().GetComponent<eng::Rigidbody>());
}
