#include "race/Autopilot.hpp"

// Each frame, once the countdown is over and until the race is decided: find the bike's place on the
// rank waypoints (searching near the last place, so a course that doubles back is not confused), steer at
// a point further along that grows with speed, and pick throttle, coast or brake from the tightest turn
// it could still slow for. Turns are summed over short stretches so a bend drawn with many waypoints
// counts as one. Skill scales the speeds it dares. A bike lying down or stuck gets the bike camera's reset.

#include <algorithm>
#include <cmath>

#include "bike/BikeCamera.hpp"
#include "bike/BikeControl.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"
#include "race/WaypointsManager.hpp"
#include "state/GameConstants.hpp"

using eng::Vector3;

namespace {
constexpr float kTurnStretch = 30;  // m over which consecutive turns count as one bend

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
    if (track != courseOf_ || track->waypoints.size() != course_.size()) {
        courseOf_ = track;
        course_.clear();
        for (eng::Transform* w : track->waypoints) course_.push_back(w->position());
        const std::size_t n = course_.size();
        courseLengths_.assign(n - 1, 0.0f);
        courseTurns_.assign(n - 1, 0.0f);
        for (std::size_t i = 0; i + 1 < n; ++i) courseLengths_[i] = flat(course_[i + 1] - course_[i]).magnitude();
        for (std::size_t i = 1; i + 1 < n; ++i)
            courseTurns_[i] = headingChange(course_[i] - course_[i - 1], course_[i + 1] - course_[i]);
    }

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

    const float allowed = std::min(allowedSpeed(course_, at), headingSpeed(off));
    // Nose up past the limit: ease off, or the wheelie becomes a loop.
    const bool wheelie = std::asin(std::clamp(bike.forward().y, -1.0f, 1.0f)) * eng::Mathf::Rad2Deg > tuning.wheelieLimit;
    if (speed > allowed + tuning.brakeMargin) {
        camera_->BikeAccelForward(0);
        camera_->BikeAccelBack(-1);
    } else {
        camera_->BikeAccelBack(0);
        camera_->BikeAccelForward(speed > allowed || wheelie ? 0.0f : 1.0f);
    }
    const bool straight = allowed >= cornerSpeed(0, 1) && std::abs(off) < tuning.boostAngle && !wheelie;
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
}

bool Autopilot::recover(float dt, float speed) {
    eng::Transform& bike = gpm->player->transform();
    BikeControl* control = control_.get();
    const bool fallen = bike.up().y < tuning.uprightLimit || (control && control->crash);
    fallenTime_ = fallen ? fallenTime_ + dt : 0.0f;
    stuckTime_ = !fallen && speed < tuning.stuckSpeed ? stuckTime_ + dt : 0.0f;
    if (fallenTime_ > tuning.fallenFor) {
        camera_->RestBike();
        fallenTime_ = 0;
    }
    if (stuckTime_ > tuning.stuckFor) {
        camera_->RestBike();
        stuckTime_ = 0;
        reverseLeft_ = tuning.reverseFor;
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

float Autopilot::cornerSpeed(float degrees, float metres) const {
    // The turn's radius is its length over its angle; the grip it dares (more for a skilled rider) gives the
    // speed: v² = grip × radius.
    const float dare = 0.7f + 0.3f * tuning.skill;
    const float radians = degrees * eng::Mathf::Deg2Rad;
    float v = tuning.straightSpeed;
    if (radians > 1e-3f) v = std::sqrt(tuning.cornerGrip * dare * std::max(metres, 1.0f) / radians);
    return std::clamp(v, tuning.slowCornerSpeed, tuning.straightSpeed * dare);
}

float Autopilot::steer(float degrees, float speed) const {
    // The bike's own lock shrinks with speed; below the speed where that lock still grips, turning the bars
    // all the way only slides the front wheel wide, so it uses a share of the lock that grows with speed.
    const float lock = std::clamp(speed / tuning.fullLockSpeed, tuning.lowSpeedLock, 1.0f);
    return std::clamp(degrees / tuning.fullSteerAngle, -lock, lock);
}

float Autopilot::headingSpeed(float degrees) const {
    // At speed the bars barely turn; a bike that must turn hard has to slow down first, or it runs on in a
    // wide arc away from the course.
    return std::abs(degrees) > tuning.turnBackAngle ? tuning.slowCornerSpeed : eng::Mathf::Infinity;
}

float Autopilot::allowedSpeed(const std::vector<Vector3>& course, const OnCourse& at) const {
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
    for (int i = first; i < n - 1 && d < tuning.brakeLookAhead + kTurnStretch; ++i) {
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
    for (std::size_t i = 0; i < turns.size() && turns[i].distance <= tuning.brakeLookAhead; ++i) {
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
        allowed = std::min(allowed, std::sqrt(v * v + 2 * tuning.brakeDecel * std::max(turns[i].distance, 0.0f)));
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
