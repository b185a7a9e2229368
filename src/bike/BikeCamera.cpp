/*
 * Runs the chase camera of a motorbike and doubles as its control panel and HUD. Each late frame
 * first checks that the bike parts found earlier still exist, then handles keys, the reset
 * cool-down, the HUD and the field of view, and last places the camera by one of three modes:
 * fallen rider, follow or fixed viewpoint. The on-screen and keyboard controls write straight into
 * the bike's fields, which its physics step reads. A reset instead goes through a shared request
 * that the same step picks up and clears.
 */
#include "bike/BikeCamera.hpp"

#include <cmath>

#include "bike/BikeControl.hpp"
#include "bike/BikeInputs.hpp"
#include "bike/PoliceLights.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/media/Camera.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

using namespace eng;

namespace {
// The reset lifts the bike with one physics step of this force.
constexpr float kResetCooldown = 2.0f;
}  // namespace

// Speed 150 gives 75 degrees; the cap of 90 is reached at speed 300.
float BikeCamera::fieldOfViewAt(float speed) { return Mathf::Clamp(speed / 10.0f + 60.0f, 60.0f, 90.0f); }

// 0 rpm gives -175, 3500 rpm gives 0, and from 5300 rpm the needle rests at 90. ShowBikeUI negates
// the angle when it turns the widget.
float BikeCamera::needleAngle(float rpm) { return Mathf::Clamp(rpm / 20.0f - 175.0f, -180.0f, 90.0f); }

BikeCamera::GearLabel BikeCamera::gearLabel(bool automatic, int gear, bool neutral, float speed) {
    GearLabel N{"N", Color::white()}, R{"R", Color::red()}, number{std::to_string(gear), Color::green()};
    if (!automatic) {
        // In a manual box neutral and reverse share gear 0, so only the flag tells them apart.
        if (gear == 0) return neutral ? N : R;
        return number;
    }
    // The automatic box shows neutral whenever the bike stands, whatever gear it holds.
    if (speed <= 1.0f) return N;
    return gear > 0 ? number : R;
}

void BikeCamera::Start() {
    bind();
    if (bikeScript) {
        // Replaces the viewpoints and rider set on the camera itself; without a bike those stay as
        // they were.
        cameraSwitchView = bikeScript->bikeSetting.cameraSwitchView;
        BikerMan = bikeScript->bikeSetting.bikerMan;
    }
}

// Stores each result twice: raw pointers for use within a frame, and handles that can later tell
// whether the part still lives. With no target both are cleared.
void BikeCamera::bind() {
    Transform* t = target.get();
    bikeScript = t ? t->gameObject().GetComponent<BikeControl>() : nullptr;
    myRigidbody = t ? t->gameObject().GetComponent<Rigidbody>() : nullptr;
    boundTarget_ = t;
    boundBike_ = bikeScript;
    boundBody_ = myRigidbody;
}

namespace {
// A component found once is still the first of its type on its object while it lives and is not marked
// for destruction: components only ever join behind it.
template <class T>
T* stillThere(const Handle<T>& h) {
    T* c = h.get();
    return c && !c->destroyed() ? c : nullptr;
}
}  // namespace

void BikeCamera::rebindIfChanged() {
    BikeControl* bike = stillThere(boundBike_);
    Rigidbody* body = stillThere(boundBody_);
    // Also taken while a part is missing, so the lookup repeats each frame until both are found.
    if (!bike || !body || target.get() != boundTarget_) return bind();
    bikeScript = bike;
    myRigidbody = body;
}

void BikeCamera::LateUpdate() {
    if (!target) return;
    const float dt = Time::deltaTime();
    // Must come before anything below reads bikeScript or myRigidbody, since those raw pointers
    // may belong to a destroyed part.
    rebindIfChanged();
    keyboardAids();
    restTime = Mathf::MoveTowards(restTime, 0.0f, dt);
    ShowBikeUI();
    Camera* cam = stillThere(ownCamera_);
    if (!cam) ownCamera_ = cam = GetComponent<Camera>();
    if (cam && bikeScript) cam->fieldOfView = fieldOfViewAt(bikeScript->speed);
    if (Input::GetKeyDown(KeyCode::C)) CameraSwitch();

    // A crash overrides the chosen view without changing Switch, so that view returns once the
    // crash flag clears.
    if (bikeScript && bikeScript->crash) {
        if (BikerMan) transform().LookAt(*BikerMan);
    } else if (Switch == 0) {
        follow(dt);
    } else {
        viewpoint(dt);
    }
}

void BikeCamera::keyboardAids() {
    if (Input::GetKeyDown(KeyCode::G)) RestBike();
    if (Input::GetKeyDown(KeyCode::R)) SceneManager::LoadScene(SceneManager::activeSceneName());
    if (Input::GetKeyDown(KeyCode::E)) PoliceLightSwitch();
    // Boost and hand brake from a keyboard or a gamepad press and release like the on-screen buttons.
    if (Input::GetKeyDown(KeyCode::LeftShift)) BikeShift(true);
    if (Input::GetKeyUp(KeyCode::LeftShift)) BikeShift(false);
    if (Input::GetButtonDown("Jump")) BikeHandBrake(true);
    if (Input::GetButtonUp("Jump")) BikeHandBrake(false);
}

void BikeCamera::follow(float dt) {
    Transform& bike = *target;
    float heading = Mathf::SmoothDampAngle(transform().rotation().eulerY(), bike.rotation().eulerY(), yVelocity,
                                            smooth, dt);
    // The rotation is set before the position because the backward direction below is taken from
    // it. With pitch 20 and distance 5 the camera stands about 4.7 behind the look point and 1.7
    // above it.
    transform().setEulerAngles({Angle, heading, 0.0f});
    Vector3 look = bike.position() + Vector3{0.0f, height, 0.0f};
    Vector3 back = transform().rotation() * Vector3::back();
    transform().setPosition(look + back * AdjustLineOfSight(look, back));
}

void BikeCamera::viewpoint(float dt) {
    // CameraSwitch keeps Switch within the list, but a negative value set from outside would wrap
    // to a huge index and fail the size check. An empty slot leaves the camera where it is.
    std::size_t n = static_cast<std::size_t>(Switch - 1);
    Transform* view = n < cameraSwitchView.size() ? cameraSwitchView[n] : nullptr;
    if (!view) return;
    transform().setPosition(view->position());
    // The position snaps while the rotation eases: a frame of 0.02 s covers a tenth of the
    // remaining turn.
    transform().setRotation(Quaternion::Slerp(transform().rotation(), view->rotation(), 5.0f * dt));
}

float BikeCamera::AdjustLineOfSight(Vector3 from, Vector3 direction) const {
    RaycastHit hit;
    if (Physics::Raycast(from, direction, hit, distance, lineOfSightMask)) return hit.distance;
    return distance;
}

void BikeCamera::CameraSwitch() {
    ++Switch;
    // Two viewpoints cycle 0, 1, 2, 0; with none, Switch stays at 0.
    if (Switch > static_cast<int>(cameraSwitchView.size())) Switch = 0;
}

void BikeCamera::ShowBikeUI() {
    if (!bikeScript) return;
    const BikeControl& b = *bikeScript;
    gearst = b.currentGear;
    if (BikeUI.speedText) BikeUI.speedText->text = std::to_string(static_cast<int>(b.speed));
    if (BikeUI.GearText) {
        GearLabel label = gearLabel(b.bikeSetting.automaticGear, gearst, b.NeutralGear, b.speed);
        BikeUI.GearText->text = label.text;
        BikeUI.GearText->color = label.color;
    }
    thisAngle = needleAngle(b.motorRPM);
    if (BikeUI.tachometerNeedle)
        BikeUI.tachometerNeedle->transform().setLocalRotation(Quaternion::AngleAxis(-thisAngle, Vector3::forward()));
    // The boost reserve runs from 0 to 100, so a reserve of 40 draws the bar at 0.4 of its width.
    if (BikeUI.barShiftGUI) BikeUI.barShiftGUI->transform().setLocalScale({b.powerShift / 100.0f, 1.0f, 1.0f});
}

void BikeCamera::RestBike() {
    // The exact comparison works because MoveTowards stops at its target, so the countdown lands
    // on 0.
    if (restTime != 0.0f) return;
    if (!myRigidbody) bind();
    if (!myRigidbody) return;
    // The bike takes the reset at its next physics step, as one of that step's inputs.
    BikeInputSeam& seam = BikeInputSeam::get();
    seam.resetAsked = true;
    // The heading is captured now, so later camera movement does not alter the pending reset.
    seam.resetHeading = transform().eulerAngles().y;
    restTime = kResetCooldown;
}

void BikeCamera::PoliceLightSwitch() {
    PoliceLights* lights = target ? target->gameObject().GetComponent<PoliceLights>() : nullptr;
    if (!lights) return;
    // Reached only when the bike has lights, so PLValue does not flip without them.
    PLValue = PLValue == 1 ? 0 : 1;
    lights->activeLight = PLValue == 1;
}

// --- On-screen controls -----------------------------------------------------------------------------------

void BikeCamera::BikeAccelForward(float amount) {
    if (!bikeScript) bind();
    // Non-finite amounts become 0 and others are clamped to -1..1. In touch mode a non-zero
    // forward value wins over the backward one.
    if (bikeScript) bikeScript->accelFwd = BikeControl::controlValue(amount);
}

void BikeCamera::BikeAccelBack(float amount) {
    if (!bikeScript) bind();
    if (bikeScript) bikeScript->accelBack = BikeControl::controlValue(amount);
}

void BikeCamera::BikeSteer(float amount) {
    if (!bikeScript) bind();
    if (bikeScript) bikeScript->steerAmount = BikeControl::controlValue(amount);
}

void BikeCamera::BikeHandBrake(bool HBrakeing) {
    if (!bikeScript) bind();
    // In touch mode the bike rereads this field each physics step, so the brake holds until a
    // release call clears it.
    if (bikeScript) bikeScript->brake = HBrakeing;
}

void BikeCamera::BikeShift(bool Shifting) {
    if (!bikeScript) bind();
    if (bikeScript) bikeScript->shift = Shifting;
}
