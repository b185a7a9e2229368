#include "scenes/SpectatorCamera.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Scene.hpp"
#include "platform/media/Camera.hpp"
#include "race/GamePlayManager.hpp"
#include "scenery/CameraFollow.hpp"
#include "scenery/OrbitCam.hpp"

using namespace eng;

namespace {
// Above the race camera and the celebration cameras, so the window draws from this one.
constexpr float kDepth = 10.0f;
}  // namespace

SpectatorCamera& SpectatorCamera::attach(Scene& race, const std::string& kind) {
    race.beginBuild();
    GameObject& rig = race.CreateGameObject("Spectator Camera");
    // Placed first, so the camera below follows the bike in the same frame it is handed over.
    SpectatorCamera& self = rig.AddComponent<SpectatorCamera>();
    rig.AddComponent<Camera>().depth = kDepth;
    if (kind == "orbit") {
        rig.transform().setEulerAngles({20, 0, 0});  // the orbit starts a little above the bike
        rig.AddComponent<OrbitCam>().distance = 9.0f;
    } else {
        CameraFollow& follow = rig.AddComponent<CameraFollow>();
        follow.distance = 9.0f;
        follow.height = 3.5f;
    }
    race.endBuild();
    return self;
}

void SpectatorCamera::Start() { race_ = Object::FindObjectOfType<GamePlayManager>(); }

void SpectatorCamera::LateUpdate() {
    GamePlayManager* gpm = race_.get();
    Transform* bike = gpm && gpm->player ? &gpm->player->transform() : nullptr;
    if (auto* follow = GetComponent<CameraFollow>()) follow->target = bike;
    if (auto* orbit = GetComponent<OrbitCam>()) orbit->target = bike;
}
