/*
 * Forwards small writes and calls from race code to the bike and car components. Each group of
 * headers is included only if found, and a macro records that; without it the matching functions
 * compile to nothing, and setCanControl returns false. A null camera or rider, or a missing
 * component, is skipped silently.
 */
#include "race/RaceLinks.hpp"

#include "platform/core/Engine.hpp"

#if __has_include("opponents/Drovak_CarControllerV3.hpp")
#include "opponents/Drovak_CarControllerV3.hpp"
#define MS_HAVE_CARS 1
#endif
#if __has_include("opponents/Drovak_Settings.hpp")
#include "opponents/Drovak_Settings.hpp"
#define MS_HAVE_CAR_SETTINGS 1
#endif
#if __has_include("bike/BikeCamera.hpp") && __has_include("bike/BikeAnimation.hpp")
#include "bike/BikeAnimation.hpp"
#include "bike/BikeCamera.hpp"
#define MS_HAVE_BIKE 1
#endif

bool RaceLinks::setCanControl(eng::GameObject& racer, bool canControl) {
#ifdef MS_HAVE_CARS
    // The search climbs to the parents, so passing a child part of a racer still reaches its
    // controller.
    if (auto* car = racer.GetComponentInParent<Drovak_CarControllerV3>()) {
        car->canControl = canControl;
        return true;
    }
#endif
    return false;
}

void RaceLinks::setCameraTarget(eng::GameObject* camera, eng::Transform* bike) {
#ifdef MS_HAVE_BIKE
    if (auto* cam = camera ? camera->GetComponent<BikeCamera>() : nullptr) cam->target = bike;
#endif
}

void RaceLinks::restBike(eng::GameObject* camera) {
#ifdef MS_HAVE_BIKE
    if (auto* cam = camera ? camera->GetComponent<BikeCamera>() : nullptr) cam->RestBike();
#endif
}

void RaceLinks::setRiderBike(eng::GameObject* rider, eng::Transform* bike) {
#ifdef MS_HAVE_BIKE
    if (auto* anim = rider ? rider->GetComponent<BikeAnimation>() : nullptr) anim->myBike = bike;
#endif
}

void RaceLinks::setSteeringScheme(int scheme) {
#ifdef MS_HAVE_CAR_SETTINGS
    Drovak_Settings::Instance().mobileController = static_cast<Drovak_Settings::MobileController>(scheme);
#endif
}
