#include "combat/respawnerScript.hpp"

// The draws use the scene's seeded random source, so the same seed gives the same boats. A draw past the
// end of a shorter list than the designer promised makes no boat rather than reading past it.

#include "combat/MyWayPoint.hpp"
#include "platform/core/Random.hpp"
#include "platform/kits/PathMover.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"

void respawnerScript::Start() {
    eng::Random& r = eng::Random::global();
    num = r.Range(0, 4);
    pathNum = r.Range(0, 25);
    waypointNum = r.Range(0, 4);
}

const eng::Prefab* respawnerScript::boat() const {
    switch (num) {
        case 3: return &largeBoat;
        case 2: return &mediumBoat;
        case 1: return &smallBoat;
        default: return nullptr;
    }
}

void respawnerScript::respawn() {
    const eng::Prefab* t = boat();
    if (!t || !*t) return;
    if (pathNum < 0 || pathNum >= static_cast<int>(path.size()) || !path[pathNum]) return;
    if (waypointNum < 0 || waypointNum >= static_cast<int>(myWaypoint.size())) return;
    eng::GameObject& copy = eng::Object::Instantiate(*t, transform().position(), transform().rotation());
    if (auto* mover = copy.GetComponent<eng::PathMover>()) mover->SetPath(&path[pathNum]->transform());
    if (auto* follower = copy.GetComponent<MyWayPoint>()) follower->path = myWaypoint[waypointNum];
    if (gpm && gpm->lm && static_cast<int>(gpm->lm->levels.size()) > kBoatTrack && gpm->lm->levels[kBoatTrack])
        copy.transform().SetParent(&gpm->lm->levels[kBoatTrack]->transform(), true);
    ++made_;
}
