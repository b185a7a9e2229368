#include "bike/WheelSkidmarks.hpp"

#include <cmath>

#include "bike/Skidmarks.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/WheelCollider.hpp"
#include "platform/physics/WheelHit.hpp"

using namespace eng;

void WheelSkidmarks::Start() {
    if (Rigidbody* body = GetComponentInParent<Rigidbody>()) skidCaller = &body->gameObject();
    wheel_col = GetComponent<WheelCollider>();
    skidmarks = Object::FindObjectOfType<Skidmarks>();
    if (!skidmarks) Debug::Log("No skidmarks object found. Skidmarks will not be drawn");
}

void WheelSkidmarks::FixedUpdate() {
    if (!wheel_col) return;
    WheelHit hit;
    markGround(wheel_col->GetGroundHit(hit) ? &hit : nullptr, Time::deltaTime());
}

void WheelSkidmarks::OnDisable() {
    // Switched off while the wheel is in the air: the next mark starts a new strip instead of bridging the gap.
    lastSkidmark = -1;
}

void WheelSkidmarks::markGround(const WheelHit* hit, float dt) {
    if (!skidmarks) return;
    float s = hit ? std::fabs(hit->sidewaysSlip) : 0.0f;
    if (!hit || !(s > startSlipValue)) {
        lastSkidmark = -1;  // the strip ends
        return;
    }
    Rigidbody* body = skidCaller ? skidCaller->GetComponent<Rigidbody>() : nullptr;
    // Laid a little ahead, where the wheel will be by the time the mark is drawn.
    Vector3 ahead = body ? body->velocity() * 2.0f * dt : Vector3::zero();
    lastSkidmark = skidmarks->AddSkidMark(hit->point + ahead, hit->normal, s * 0.5f, lastSkidmark);
}
