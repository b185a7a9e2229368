#include "race/Autopilot.hpp"

// Each frame, once the countdown is over and until the race is decided: find the bike's place on its
// racing line (made once from the rank waypoints and the road's width; searching near the last place, so a
// course that doubles back is not confused), steer at a point further along that grows with speed, and pick
// throttle, coast or brake from the tightest turn it could still slow for. Turns are summed over short
// stretches so a bend drawn with many points counts as one. Corner speeds and braking come from the bike's
// own tyre grip, the top speed from its own limit, and skill scales the share of that grip it dares. A
// bike lying down or stuck gets the bike camera's reset.

#include <algorithm>
#include <cmath>

#include "bike/BikeCamera.hpp"
#include "bike/BikeControl.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/WheelCollider.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"
#include "race/WaypointsManager.hpp"
#include "state/GameConstants.hpp"

using eng::Vector3;

namespace {
constexpr float kTurnStretch = 30;  // m over which consecutive turns count as one bend
constexpr float kStuckSmoothing = 0.5f;  // s over which the speed is averaged to tell a stuck bike
constexpr float kPutBackAhead = 10;      // m on from where a stuck bike was caught that it is put back

Vector3 flat(Vector3 v) { return {v.x, 0, v.z}; }

float headingChange(Vector3 a, Vector3 b) { return Vector3::SignedAngle(flat(a), flat(b), Vector3::up()); }
}  // namespace

void Autopilot::Start() {
    if (!gpm) gpm = eng::Object::FindObjectOfType<GamePlayManager>();
    // The camera's controls are used even while the celebration cameras have switched it off.
    camera_ = gpm && gpm->mainCam ? gpm->mainCam->GetComponent<BikeCamera>() : nullptr;
}

bool Autopilot::raceRunning() const {
    return gpm && gpm->lm && gpm->lm->intcount >= 4 && !GameConstants::isLevelComplete &&
           !GameConstants::isLevelFail && gpm->player && gpm->player->activeInHierarchy();
}

void Autopilot::Update() {
    if (!camera_) return;
    if (!raceRunning()) {
        letGo();
        return;
    }
    holding_ = true;
    ride(eng::Time::deltaTime());
}

void Autopilot::letGo() {
    // Once the race is decided the bike rolls to a stop on its brake, as a rider would after the line.
    if (!holding_) return;
    camera_->BikeAccelForward(0);
    camera_->BikeSteer(0);
    camera_->BikeShift(false);
    camera_->BikeAccelBack(GameConstants::isLevelComplete || GameConstants::isLevelFail ? -1.0f : 0.0f);
}

void Autopilot::ride(float dt) {
    const WaypointsManager* track = WaypointsManager::instance;
    if (!track || track->waypoints.size() < 2) return;
    // Waypoints stand still: their positions are read again only when the list changes.
    if (track != courseOf_ || track->waypoints.size() != courseFrom_) readCourse(*track);

    eng::Transform& bike = gpm->player->transform();
    findParts(*gpm->player);
    eng::Rigidbody* body = body_.get();
    const float speed = body ? flat(body->velocity()).magnitude() : 0.0f;
    if (recover(dt, speed)) return;

    OnCourse at = locate(course_, bike.position(), segment_);
    segment_ = at.segment;
    Vector3 aim = at.distance > tuning.offCourse ? at.point
                                                  : ahead(course_, at, tuning.lookAhead + tuning.lookAheadPerSpeed * speed);
    if (!opponentsFound_) findOpponents();
    std::vector<Vector3>& others = others_;
    others.clear();
    for (auto& o : opponents_)
        if (o && o->activeInHierarchy()) others.push_back(o->transform().position());
    aim = pass(bike, aim, others);
    float off = Vector3::SignedAngle(flat(bike.forward()), flat(aim - bike.position()), Vector3::up());
    aimSide_ = off;
    camera_->BikeSteer(steer(off, speed));

    // Run wide of its line, it eases off until it is back on it: slower, the bike turns tighter.
    const float wide = std::max(at.distance - tuning.lineTolerance, 0.0f);
    const float allowed = std::min(allowedSpeed(course_, at, speed), headingSpeed(off)) *
                          std::clamp(1.0f - tuning.wideSlowing * wide, 0.5f, 1.0f);
    // Nose up past the limit with the front wheel off the ground: ease off, or the wheelie becomes a loop.
    // (Nose up on both wheels is a climb, or the bike sitting on something: it drives on.)
    const BikeControl* control = control_.get();
    const bool frontDown = control && control->wheels[0].collider && control->wheels[0].collider->isGrounded();
    const bool wheelie =
        !frontDown && std::asin(std::clamp(bike.forward().y, -1.0f, 1.0f)) * eng::Mathf::Rad2Deg > tuning.wheelieLimit;
    // The brake is all or nothing: with the bike already sliding sideways it is let off, or the locked back
    // wheel swings the bike round.
    const Vector3 moving = body ? flat(body->velocity()) : Vector3{};
    const bool sliding = speed > tuning.slowCornerSpeed &&
                         std::abs(Vector3::SignedAngle(flat(bike.forward()), moving, Vector3::up())) > tuning.skidAngle;
    if (speed > allowed + tuning.brakeMargin) {
        camera_->BikeAccelForward(0);
        camera_->BikeAccelBack(sliding ? 0.0f : -1.0f);
    } else {
        camera_->BikeAccelBack(0);
        camera_->BikeAccelForward(speed > allowed || wheelie ? 0.0f : 1.0f);
    }
    // Boost where the line runs on clear of any turn it would have to brake for soon.
    const bool straight = allowed > speed * 1.2f && std::abs(off) < tuning.boostAngle && !wheelie;
    camera_->BikeShift(straight && tuning.skill >= 0.5f);
}

void Autopilot::findOpponents() {
    opponentsFound_ = true;
    opponents_.clear();
    for (eng::GameObject* group : gpm->lm->enemies)
        if (group && group->activeInHierarchy())
            for (eng::Transform* car : group->transform().children()) opponents_.push_back(&car->gameObject());
}

Vector3 Autopilot::pass(const eng::Transform& bike, Vector3 aim, const std::vector<Vector3>& others) const {
    // In the bike's frame: of the lines the bike could take (its aim, or beside any opponent ahead), the one
    // nearest the aim that keeps clear of every opponent ahead; the aim itself when it is clear already.
    Vector3 local = bike.InverseTransformPoint(aim);
    std::vector<Vector3>& ahead = ahead_;
    ahead.clear();
    for (Vector3 o : others) {
        Vector3 l = bike.InverseTransformPoint(o);
        if (l.z > 0 && l.z < tuning.trafficLookAhead) ahead.push_back(l);
    }
    auto clear = [&](float x) {
        for (Vector3 l : ahead)
            if (std::abs(l.x - x) < tuning.passClearance) return false;
        return true;
    };
    if (ahead.empty() || clear(local.x)) return aim;
    float best = local.x, bestCost = eng::Mathf::Infinity, nearest = tuning.trafficLookAhead;
    for (Vector3 l : ahead) {
        nearest = std::min(nearest, l.z);
        for (float side : {-1.0f, 1.0f}) {
            float x = l.x + side * (tuning.passClearance + 0.1f);
            float cost = std::abs(x - local.x);
            if (clear(x) && cost < bestCost) best = x, bestCost = cost;
        }
    }
    // Steer for the gap beyond the nearest opponent, not straight at its flank.
    return bike.TransformPoint({best, 0, std::max(nearest, local.z)});
}

void Autopilot::findParts(eng::GameObject& bike) {
    auto live = [](const eng::Component* c) { return c && !c->destroyed(); };
    if (&bike == partsOf_ && live(control_.get()) && live(body_.get())) return;
    partsOf_ = &bike;
    control_ = bike.GetComponent<BikeControl>();
    body_ = bike.GetComponent<eng::Rigidbody>();
    if (BikeControl* c = control_.get())
        rideBike(c->bikeSetting.stiffness, c->bikeSetting.LimitForwardSpeed, c->bikeSetting.maxSteerAngle);
}

void Autopilot::rideBike(float gripStiffness, float limitForwardSpeed, float maxSteerAngle) {
    bikeGrip_ = std::max(gripStiffness, 0.0f);
    bikeSteerAngle_ = std::max(maxSteerAngle, 0.0f);
    bikeTop_ = std::max(limitForwardSpeed / BikeControl::speedFactor, tuning.slowCornerSpeed);
}

void Autopilot::readCourse(const WaypointsManager& track) {
    courseOf_ = &track;
    courseFrom_ = track.waypoints.size();
    std::vector<Vector3> centre;
    for (eng::Transform* w : track.waypoints) centre.push_back(w->position());
    // Without a known road the line is the waypoints themselves.
    const float half = track.roadWidth * 0.5f - tuning.lineMargin;
    course_ = track.roadWidth > 0 && half > 0 ? racingLine(centre, half, tuning.lineSpacing) : centre;
    segment_ = 0;
    const std::size_t n = course_.size();
    courseLengths_.assign(n - 1, 0.0f);
    courseTurns_.assign(n - 1, 0.0f);
    for (std::size_t i = 0; i + 1 < n; ++i) courseLengths_[i] = flat(course_[i + 1] - course_[i]).magnitude();
    for (std::size_t i = 1; i + 1 < n; ++i)
        courseTurns_[i] = headingChange(course_[i] - course_[i - 1], course_[i + 1] - course_[i]);
    courseAlong_.assign(n, 0.0f);
    for (std::size_t i = 1; i < n; ++i) courseAlong_[i] = courseAlong_[i - 1] + courseLengths_[i - 1];
    kickersAlong_.clear();
    for (Vector3 lip : track.kickers) {
        OnCourse best;
        best.distance = eng::Mathf::Infinity;
        for (int from = 0; from + 1 < static_cast<int>(n); from += 8) {
            OnCourse o = locate(course_, lip, from);
            if (o.distance < best.distance) best = o;
        }
        if (best.distance < eng::Mathf::Infinity)
            kickersAlong_.push_back(courseAlong_[static_cast<std::size_t>(best.segment)] +
                                    best.t * courseLengths_[static_cast<std::size_t>(best.segment)]);
    }
}

std::vector<Vector3> Autopilot::racingLine(const std::vector<Vector3>& centre, float halfWidth, float spacing) {
    if (centre.size() < 2 || spacing <= 0) return centre;
    // The centre line again, a point every `spacing` metres across the ground (the last at its end).
    std::vector<Vector3> c;
    c.push_back(centre.front());
    float carry = 0;
    for (std::size_t i = 0; i + 1 < centre.size(); ++i) {
        const Vector3 a = centre[i], b = centre[i + 1];
        const float len = flat(b - a).magnitude();
        float at = spacing - carry;
        // A float counter on purpose: the step carries over from segment to segment, and the races are tuned on
        // exactly these points (an integer count would move them by rounding).
        for (; at < len; at += spacing) c.push_back(a + (b - a) * (at / len));  // NOLINT(clang-analyzer-security.FloatLoopCounter)
        carry = len - (at - spacing);
    }
    if (flat(c.back() - centre.back()).magnitude() > 0.25f * spacing)
        c.push_back(centre.back());
    else
        c.back() = centre.back();
    const std::size_t n = c.size();
    if (n < 5) return c;
    // Each point may slide across the road, along the road's sideways direction there.
    std::vector<Vector3> side(n);
    for (std::size_t i = 0; i < n; ++i) {
        Vector3 d = flat(c[std::min(i + 1, n - 1)] - c[i == 0 ? 0 : i - 1]).normalized();
        side[i] = {d.z, 0, -d.x};
    }
    // The gentlest line: each point in turn moves to where the bends on either side of it are least
    // (the least sum of squared second differences), kept within the road. Sweeps repeat until it settles.
    std::vector<float> offset(n, 0.0f);
    auto at = [&](std::size_t i) { return c[i] + side[i] * offset[i]; };
    for (int sweep = 0; sweep < 400; ++sweep) {
        float moved = 0;
        for (std::size_t i = 2; i + 2 < n; ++i) {
            Vector3 want = (4.0f * (at(i - 1) + at(i + 1)) - (at(i - 2) + at(i + 2))) * (1.0f / 6.0f);
            float o = std::clamp(Vector3::Dot(flat(want - c[i]), side[i]), -halfWidth, halfWidth);
            moved = std::max(moved, std::abs(o - offset[i]));
            offset[i] = o;
        }
        if (moved < 0.01f) break;
    }
    std::vector<Vector3> line(n);
    for (std::size_t i = 0; i < n; ++i) line[i] = at(i);
    return line;
}

bool Autopilot::recover(float dt, float speed) {
    eng::Transform& bike = gpm->player->transform();
    BikeControl* control = control_.get();
    const bool fallen = bike.up().y < tuning.uprightLimit || (control && control->crash);
    fallenTime_ = fallen ? fallenTime_ + dt : 0.0f;
    // A bike caught on something rocks back and forth: it is its average speed that tells.
    heldSpeed_ += (speed - heldSpeed_) * std::min(dt / kStuckSmoothing, 1.0f);
    stuckTime_ = !fallen && heldSpeed_ < tuning.stuckSpeed ? stuckTime_ + dt : 0.0f;
    if (fallenTime_ > tuning.fallenFor) {
        camera_->RestBike();
        fallenTime_ = 0;
    }
    if (sinceStuck_ >= 0) sinceStuck_ += dt;
    if (stuckTime_ > tuning.stuckFor) {
        stuckTime_ = 0;
        const bool again = sinceStuck_ >= 0 && sinceStuck_ < tuning.restuckWithin &&
                           Vector3::Distance(bike.position(), stuckAt_) < tuning.offCourse;
        if (again && !course_.empty()) {
            // Backing out did not free it: the rider lifts the bike back onto the line, facing along it.
            putBackOnLine(bike);
            sinceStuck_ = -1;
            return true;
        }
        camera_->RestBike();
        reverseLeft_ = tuning.reverseFor;
        stuckAt_ = bike.position();
        sinceStuck_ = 0;
    }
    if (reverseLeft_ > 0) {
        // Back off whatever holds the bike before trying again, with the bars turned away from the aim so
        // that backing swings the nose towards it.
        reverseLeft_ -= dt;
        camera_->BikeAccelForward(0);
        camera_->BikeAccelBack(-1);
        camera_->BikeSteer(aimSide_ > 0 ? -1.0f : 1.0f);
        camera_->BikeShift(false);
        return true;
    }
    return fallen;
}

float Autopilot::dare() const { return tuning.skillFloor + (1.0f - tuning.skillFloor) * tuning.skill; }

float Autopilot::cornerGrip() const { return tuning.cornerGrip * (bikeGrip_ > 0 ? bikeGrip_ : 1.0f) * dare(); }

float Autopilot::brakeDecel() const { return tuning.brakeDecel * (bikeGrip_ > 0 ? bikeGrip_ : 1.0f) * dare(); }

float Autopilot::topSpeed() const { return bikeTop_ > 0 ? bikeTop_ : tuning.straightSpeed; }

void Autopilot::putBackOnLine(eng::Transform& bike) {
    // A little further on than where it was caught, so it is clear of whatever held it.
    OnCourse at = locate(course_, bike.position(), segment_);
    at = locate(course_, ahead(course_, at, kPutBackAhead), at.segment);
    const int next = std::min(at.segment + 1, static_cast<int>(course_.size()) - 1);
    Vector3 along = flat(course_[static_cast<std::size_t>(next)] - course_[static_cast<std::size_t>(at.segment)]);
    const float heading = std::atan2(along.x, along.z) * eng::Mathf::Rad2Deg;
    const Vector3 place = at.point + Vector3{0, 1.0f, 0};
    if (eng::Rigidbody* body = body_.get()) {
        body->MovePosition(place);
        body->MoveRotation(eng::Quaternion::Euler(0, heading, 0));
        body->setVelocity({});
        body->setAngularVelocity({});
    } else {
        bike.setPosition(place);
        bike.setRotation(eng::Quaternion::Euler(0, heading, 0));
    }
}

float Autopilot::cornerSpeed(float degrees, float metres) const {
    // The turn's radius is its length over its angle; the grip it dares gives the speed: v² = grip × radius.
    const float radians = degrees * eng::Mathf::Deg2Rad;
    const float top = topSpeed();
    float v = top;
    if (radians > 1e-3f) v = std::sqrt(cornerGrip() * std::max(metres, 1.0f) / radians);
    return std::clamp(v, std::min(tuning.slowCornerSpeed, top), top);
}

float Autopilot::steer(float degrees, float speed) const {
    // The bike's own lock shrinks with speed; below the speed where that lock still grips, turning the bars
    // all the way only slides the front wheel wide, so it uses a share of the lock that grows with speed.
    float lock = std::clamp(speed / tuning.fullLockSpeed, tuning.lowSpeedLock, 1.0f);
    // At speed the front tyre grips best a few degrees off straight: turned further it slides and the bike
    // runs wide, so the bars go no further than that angle.
    if (bikeSteerAngle_ > 0) {
        const float wheelLock = BikeControl::steerLock(bikeSteerAngle_, speed * BikeControl::speedFactor, bikeSteerAngle_);
        if (wheelLock > 0) lock = std::min(lock, std::max(tuning.gripSteerAngle / wheelLock, tuning.lowSpeedLock));
    }
    // Facing away from its aim at a crawl (spun round, or thrown off the road) it turns on full lock, which
    // brings it round within the road's width.
    if (std::abs(degrees) > tuning.turnBackAngle && speed <= tuning.slowCornerSpeed) lock = 1;
    return std::clamp(degrees / tuning.fullSteerAngle, -lock, lock);
}

float Autopilot::headingSpeed(float degrees) const {
    // At speed the bars barely turn; a bike that must turn hard has to slow down first, or it runs on in a
    // wide arc away from the course.
    return std::abs(degrees) > tuning.turnBackAngle ? tuning.slowCornerSpeed : eng::Mathf::Infinity;
}

float Autopilot::allowedSpeed(const std::vector<Vector3>& course, const OnCourse& at, float speed) const {
    const int n = static_cast<int>(course.size());
    std::vector<Turn>& turns = turns_;
    turns.clear();
    // The riding course has its turns and lengths worked out already; any other is measured here.
    const bool known = &course == &course_ && courseLengths_.size() + 1 == course.size();
    // A corner drawn at one waypoint stands for an arc around it, so a bike just past the waypoint is still
    // in the turn and must not open the throttle yet: the scan starts at the waypoint behind the bike, at a
    // negative distance, and counts it until the bike reaches the next one.
    const int first = std::max(at.segment, 1);
    float d = -Vector3::Distance(flat(at.point), flat(course[first]));
    if (first > at.segment) d = -d;
    // It looks as far ahead as it needs to stop from its speed, and never less than the brake look-ahead.
    const float decel = brakeDecel();
    const float reach = std::max(tuning.brakeLookAhead, speed * speed / (2 * decel) + kTurnStretch);
    for (int i = first; i < n - 1 && d < reach + kTurnStretch; ++i) {
        if (known) {
            const float next = courseLengths_[static_cast<std::size_t>(i)];
            turns.push_back({d, courseTurns_[static_cast<std::size_t>(i)],
                             0.5f * (courseLengths_[static_cast<std::size_t>(i - 1)] + next)});
            d += next;
            continue;
        }
        Vector3 in = course[i] - course[i - 1], out = course[i + 1] - course[i];
        float next = flat(out).magnitude();
        turns.push_back({d, headingChange(in, out), 0.5f * (flat(in).magnitude() + next)});
        d += next;
    }
    float allowed = cornerSpeed(0, 1);
    for (std::size_t i = 0; i < turns.size() && turns[i].distance <= reach; ++i) {
        // A bend drawn over several waypoints counts as one: its angles add up over its length.
        float bend = 0, length = turns[i].spacing;
        std::size_t j = i;
        for (; j < turns.size() && turns[j].distance - turns[i].distance <= kTurnStretch; ++j) {
            bend += std::abs(turns[j].degrees);
            length = turns[j].distance - turns[i].distance + turns[i].spacing;
        }
        // A lone turn whose next one swings back the other way (a slalom) must be made and undone between
        // the two: its curve is twice as tight as its angle over the spacing makes it.
        if (j == i + 1 && j < turns.size() && turns[i].degrees * turns[j].degrees < 0) length *= 0.5f;
        float v = cornerSpeed(bend, length);
        allowed = std::min(allowed, std::sqrt(v * v + 2 * decel * std::max(turns[i].distance, 0.0f)));
    }
    // A jump's lip taken too fast throws the bike past its landing: it arrives there at the jump speed.
    if (known && !kickersAlong_.empty()) {
        const float here = courseAlong_[static_cast<std::size_t>(at.segment)] +
                           at.t * courseLengths_[static_cast<std::size_t>(at.segment)];
        for (float lip : kickersAlong_) {
            const float d = lip - here;
            if (d < -kTurnStretch * 0.2f || d > reach) continue;
            const float v = std::min(tuning.jumpSpeed, topSpeed());
            allowed = std::min(allowed, std::sqrt(v * v + 2 * decel * std::max(d, 0.0f)));
        }
    }
    return allowed;
}

Autopilot::OnCourse Autopilot::locate(const std::vector<Vector3>& course, Vector3 p, int from) {
    OnCourse best;
    best.distance = eng::Mathf::Infinity;
    const int last = static_cast<int>(course.size()) - 2;
    for (int s = std::max(0, from - 2); s <= std::min(last, from + 6); ++s) {
        Vector3 a = flat(course[s]), b = flat(course[s + 1]), q = flat(p);
        Vector3 ab = b - a;
        float len2 = Vector3::Dot(ab, ab);
        float t = len2 > 0 ? std::clamp(Vector3::Dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        float dist = Vector3::Distance(q, a + ab * t);
        if (dist < best.distance) best = {s, t, course[s] + (course[s + 1] - course[s]) * t, dist};
    }
    return best;
}

Vector3 Autopilot::ahead(const std::vector<Vector3>& course, const OnCourse& at, float metres) {
    Vector3 p = at.point;
    for (int i = at.segment + 1; i < static_cast<int>(course.size()); ++i) {
        float step = Vector3::Distance(flat(p), flat(course[i]));
        if (step >= metres) return p + (course[i] - p) * (metres / step);
        metres -= step;
        p = course[i];
    }
    return p;
}
