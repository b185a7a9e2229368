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
    if (!skidmarks || !wheel_col) return;
    WheelHit hit;
    if (wheel_col->GetGroundHit(hit)) {
        float s = std::fabs(hit.sidewaysSlip);
        if (s > startSlipValue) {
            Rigidbody* body = skidCaller ? skidCaller->GetComponent<Rigidbody>() : nullptr;
            // Laid a little ahead, where the wheel will be when the mark is drawn.
            Vector3 ahead = body ? body->velocity() * 2.0f * Time::deltaTime() : Vector3::zero();
            lastSkidmark = skidmarks->AddSkidMark(hit.point + ahead, hit.normal, s * 0.5f, lastSkidmark);
            return;
        }
    }
    lastSkidmark = -1;
}
