/*
 * Turns the choices held in GameConstants into active scene objects, mainly by switching on
 * entries of the component's object lists. Awake has to run before Start, because loadLevel moves
 * the bike that bikeSelected stored in gpm->player. loadLevel holds the opponents and makes the
 * first call to counting, which reschedules itself, with intcount carrying the step, until
 * raceStart frees them. Where setActive is fed from at, a short list or a null entry skips that
 * object and the set-up goes on.
 */
#include "race/LevelManager.hpp"

// Creation dresses the rider and picks the bike (so every other component finds `gpm.player` set at its
// start); start lays out the chosen level from the designers' level table and runs the countdown.

#include "bike/BikeAnimation.hpp"
#include "bike/BikeCamera.hpp"
#include "opponents/Drovak_CarControllerV3.hpp"
#include "platform/core/Engine.hpp"
#include "platform/kits/ConstantMotion.hpp"
#include "platform/media/Animator.hpp"
#include "platform/media/RenderSettings.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelTable.hpp"
#include "race/enemyTimer.hpp"
#include "state/GameConstants.hpp"

namespace {
constexpr float kCountdownStep = LevelManager::countdownStep;

// An index out of range, negative ones included, gives a value-initialised T, which for the object
// lists is a null pointer.
template <class T> T at(const std::vector<T>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[i] : T{};
}

void setActive(eng::GameObject* o, bool active) {
    if (o) o->SetActive(active);
}

void activateAll(const LevelManager::Objects& objects) {
    for (eng::GameObject* o : objects) setActive(o, true);
}
}  // namespace

void LevelManager::Awake() {
    // Must come before the two selections, which read these values back; level and mode are read
    // later by loadLevel. The names cross over: activePlayer picks the rider, activeCharacter the
    // bike.
    if (testMode) {
        GameConstants::activeLevel = level;
        GameConstants::activeCharacter = character;
        GameConstants::activePlayer = bikersNum;
        GameConstants::activeMode = mode;
    }
    playerSelected();
    bikeSelected();
}

void LevelManager::Start() { loadLevel(); }

void LevelManager::playerSelected() {
    // Odd riders wear the male body, even ones the female body; each pair of riders has its outfit set.
    const Objects* outfits[10] = {&maleMaterialDefault, &femaleMaterialDefault, &maleMaterial, &femaleMaterial,
                                  &maleMaterial1,       &femaleMaterial1,       &maleMaterial2, &femaleMaterial2,
                                  &maleMaterial3,       &femaleMaterial3};
    const int rider = GameConstants::activePlayer;
    // Guards the index into outfits. Rider 4, for example, is even and so gets the female body
    // with outfits[3], femaleMaterial. Nothing is switched off here, so the other bodies and
    // outfits keep the state they had.
    if (rider < 1 || rider > 10) return;
    activateAll(rider % 2 == 1 ? maleCharacter : femaleCharacter);
    activateAll(*outfits[rider - 1]);
}

void LevelManager::bikeSelected() {
    const int k = GameConstants::activeCharacter;
    // Bikes count from 1, so bike 1 is players[0]. Without a bike or a race controller,
    // gpm->player is left untouched.
    eng::GameObject* bike = k >= 1 && k <= 10 ? at(players, k - 1) : nullptr;
    if (!bike || !gpm) return;
    gpm->player = bike;
    bike->SetActive(true);
    if (auto* cam = gpm->mainCam ? gpm->mainCam->GetComponent<BikeCamera>() : nullptr) cam->target = &bike->transform();
    // Both riders ride this bike, whichever of them is shown.
    for (std::size_t i = 0; i < maleCharacter.size(); ++i)
        for (eng::GameObject* rider : {maleCharacter[i], at(femaleCharacter, static_cast<int>(i))})
            if (auto* anim = rider ? rider->GetComponent<BikeAnimation>() : nullptr) anim->myBike = &bike->transform();
}

void LevelManager::loadLevel() {
    const int m = GameConstants::activeMode;
    std::optional<LevelTable::Row> row = LevelTable::get().row(m, GameConstants::activeLevel);
    // A mode and level without a row leave the scene as it is: nothing is activated and no
    // countdown begins.
    if (!row) return;
    const int t = row->track;
    // The same index picks the track, its surface and, further down, the start point, so those
    // lists must share one order.
    setActive(at(levels, t), true);
    setActive(at(m == 1 ? dirtLevels : snowLevels, t), true);
    setActive(at(environment, m - 1), true);
    setOpponentsFree(false);
    if (row->weather >= 0) setActive(at(weather, row->weather), true);
    eng::RenderSettings& look = eng::RenderSettings::current();
    look.skybox = at(skybox, row->sky);
    look.environment = m == 1 ? "mud" : "snow";
    look.weather = row->weather == 0 ? "rain" : row->weather == 1 ? "snow" : "";
    if (gpm) setActive(gpm->mainCanvas, false);
    counting();
    eng::GameObject* start = at(startingPoints, t);
    if (gpm && gpm->player && start) {
        gpm->player->transform().setPosition(start->transform().position());
        gpm->player->transform().setRotation(start->transform().rotation());
    }
}

// At 1.2 s a step, steps 0 to 3 come about 0, 1.2, 2.4 and 3.6 s after loadLevel calls this, the
// last one starting the race. From step 3 on it returns before the Invoke, which ends the chain.
void LevelManager::counting() {
    const int step = intcount++;
    switch (step) {
        case 0:
            setActive(at(countDown, 3), true);
            setActive(at(countDown, 0), true);
            break;
        case 1:
            setActive(at(countDown, 1), true);
            setActive(at(countDown, 0), false);
            break;
        case 2:
            setActive(at(countDown, 2), true);
            setActive(at(countDown, 1), false);
            break;
        case 3:
            raceStart();
            return;
        default:
            return;
    }
    Invoke(&LevelManager::counting, kCountdownStep);
}

void LevelManager::raceStart() {
    setActive(at(countDown, 3), false);
    if (gpm) {
        setActive(gpm->mainCanvas, true);
        setActive(gpm->miniMapCanvas, true);
    }
    for (eng::GameObject* group : startBanters) {
        if (!group) continue;
        for (eng::Transform* child : group->transform().children())
            if (auto* anim = child->GetComponent<eng::Animator>()) anim->SetTrigger("isStarted");
    }
    setOpponentsFree(true);
}

// Control, clock and constant motion switch together, so a held opponent's clock is stopped too.
// Only direct children of a group are treated as racers, and one that lacks some of these
// components still has the others switched.
void LevelManager::setOpponentsFree(bool free) {
    for (eng::GameObject* group : enemies) {
        if (!group) continue;
        for (eng::Transform* child : group->transform().children()) {
            eng::GameObject& racer = child->gameObject();
            if (auto* car = racer.GetComponent<Drovak_CarControllerV3>()) car->canControl = free;
            if (auto* clock = racer.GetComponent<enemyTimer>()) clock->stop = !free;
            if (auto* motion = racer.GetComponentInChildren<eng::ConstantMotion>(true)) motion->setEnabled(free);
        }
    }
}
