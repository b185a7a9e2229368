#include "race/PlayerDetect.hpp"

#include "bike/BikeCamera.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "race/GamePlayManager.hpp"

void PlayerDetect::Update() {
    eng::RaycastHit hit;
    // Cast every frame from the bike: the scenery round the ray is kept from one frame to the next.
    if (!eng::Physics::RaycastNear(transform().position(), transform().forward(), hit, Range)) return;
    // Asked again every frame the probe still meets the ground; the bike camera's cool-down limits it.
    if (!hit.collider || !hit.collider->CompareTag("ground") || !gpm || !gpm->mainCam) return;
    if (auto* cam = gpm->mainCam->GetComponent<BikeCamera>()) cam->RestBike();
}
