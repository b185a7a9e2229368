#pragma once
/// Rides the player's bike for headless play, tests and benchmarks, through the same bike-camera
/// operations as the on-screen controls: steers at a point ahead on the track's rank waypoints, brakes
/// before turns, boosts on straights, and resets the bike after a fall or when it is stuck. It waits for
/// the countdown and lets go once the race is decided. It lives on an object that stays active all race
/// (the main camera is switched off when the race is won).
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/math/Vector3.hpp"
#include "race/AutopilotTuning.hpp"

class BikeCamera;
class BikeControl;
namespace eng {
class Rigidbody;
}
class GamePlayManager;
class WaypointsManager;

class Autopilot : public eng::Component {
public:
    AutopilotTuning tuning;          ///< set by the scene from data
    GamePlayManager* gpm = nullptr;  ///< found at start when not set

    /// Where a point lies along a course: segment, share of it, and the point on it.
    struct OnCourse {
        int segment = 0;
        float t = 0;
        eng::Vector3 point;
        float distance = 0;  ///< from the point asked about, across the ground
    };

    void Start() override;
    void Update() override;

    /// Wanted speed (m/s) through a stretch of `metres` that turns by `degrees` in all: what the bike's tyres
    /// hold in that curve at the share of their grip the skill dares, up to the bike's top speed.
    float cornerSpeed(float degrees, float metres) const;
    /// The highest speed now from which the bike can still slow for every turn it could reach braking from
    /// `speed` (at least the brake look-ahead).
    float allowedSpeed(const std::vector<eng::Vector3>& course, const OnCourse& at, float speed = 0) const;
    /// m/s² of sideways grip and of braking it counts on, from the bike's tyres and the skill.
    float cornerGrip() const;
    float brakeDecel() const;
    /// m/s the bike reaches at most: its own forward limit, or the tuning's straight speed without a bike.
    float topSpeed() const;
    /// The tyre grip (`stiffness`), forward limit (HUD units) and steering lock (degrees; 0 = not known) of the
    /// bike it rides.
    void rideBike(float gripStiffness, float limitForwardSpeed, float maxSteerAngle = 0);

    /// A line along `centre` that keeps within `halfWidth` of it on either side and bends as gently as it
    /// can: wide into a turn, to the inside at its middle, wide out of it. Points `spacing` apart; the
    /// first and last points are the centre's.
    static std::vector<eng::Vector3> racingLine(const std::vector<eng::Vector3>& centre, float halfWidth,
                                                float spacing);
    /// The speed at which the bike can make the turn to its aim, `degrees` off its heading: unlimited for
    /// a small correction, the slow corner speed for a turn back (thrown wide, or past the end of the course).
    float headingSpeed(float degrees) const;
    /// The bar position (−1 left .. 1 right) for an aim `degrees` off the heading at `speed` (m/s).
    float steer(float degrees, float speed) const;
    /// The nearest point of `course` to `p` on the segments from `from − 2` to `from + 6` (ground plane).
    static OnCourse locate(const std::vector<eng::Vector3>& course, eng::Vector3 p, int from);
    /// The point `metres` further along `course` from `at` (its last point at most).
    static eng::Vector3 ahead(const std::vector<eng::Vector3>& course, const OnCourse& at, float metres);

    /// `aim` moved aside to pass the nearest of `others` that stands in the bike's path (bike frame: x right,
    /// z ahead); unchanged when the path is clear.
    eng::Vector3 pass(const eng::Transform& bike, eng::Vector3 aim, const std::vector<eng::Vector3>& others) const;

private:
    bool raceRunning() const;
    void findOpponents();
    void letGo();
    void ride(float dt);
    bool recover(float dt, float speed);
    void putBackOnLine(eng::Transform& bike);
    /// Finds the bike's parts again unless the ones found on the same object last time are still there.
    void findParts(eng::GameObject& bike);
    void readCourse(const WaypointsManager& track);
    float dare() const;

    // The bike's parts as its object's GetComponent gives them: a part found once stays the first of its type
    // while it lives and is not marked for destruction (parts only ever join behind it).
    const eng::GameObject* partsOf_ = nullptr;
    eng::Handle<BikeControl> control_;
    eng::Handle<eng::Rigidbody> body_;

    BikeCamera* camera_ = nullptr;
    std::vector<eng::Vector3> course_;
    // Of course_, made with it: per waypoint i ≥ 1 before the last, the heading change there; per segment i,
    // its length across the ground.
    std::vector<float> courseTurns_, courseLengths_;
    std::vector<float> courseAlong_;   // distance along the course to each of its points
    std::vector<float> kickersAlong_;  // distance along the course to each jump's lip
    struct Turn {
        float distance;  // from the bike's place to the waypoint
        float degrees;   // heading change at the waypoint, positive to the right
        float spacing;   // mean length of the two segments meeting there
    };
    mutable std::vector<Turn> turns_;           // scratch of allowedSpeed, kept to spare an allocation a frame
    mutable std::vector<eng::Vector3> ahead_;   // scratch of pass
    std::vector<eng::Vector3> others_;          // scratch of ride
    const WaypointsManager* courseOf_ = nullptr;
    std::size_t courseFrom_ = 0;  ///< how many waypoints the course was made from
    std::vector<eng::Handle<eng::GameObject>> opponents_;
    bool opponentsFound_ = false;
    int segment_ = 0;
    float fallenTime_ = 0, stuckTime_ = 0, reverseLeft_ = 0;
    float aimSide_ = 0;  ///< the last angle to the aim, for backing out of a stuck spot
    // Where and when it last backed out of a stuck spot: stuck again there, it puts the bike back on its line.
    eng::Vector3 stuckAt_;
    float sinceStuck_ = -1;
    float heldSpeed_ = 0;  ///< the bike's speed averaged over the last half second
    bool holding_ = false;
    float bikeGrip_ = 0, bikeTop_ = 0, bikeSteerAngle_ = 0;  ///< of the bike ridden; 0 until known
};
