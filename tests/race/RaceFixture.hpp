/*
 * Gives race tests a running engine whose "GamePlay" scene is put together in code instead of
 * loaded from data. Set-up clears the static state and registers the scene builders, and nothing
 * is built until a test calls startRace(), which loads the scene and steps it once. The builder
 * fills the pointers that tests read, then calls the test's own hook last. After that a test moves
 * time on with frames() or seconds() and reads the result through the pointers, find(), shown()
 * and analytics().
 */
#pragma once
// A hand-wired race scene, as small as the race components need: the race controller and level set-up
// with their panels, texts, per-track arrays, ten bikes, both rider bodies and outfits, one group of two
// opponents and an animated start object. Prefs live in a fresh temporary folder per test; the menus'
// scenes are empty stand-ins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ads/Analytics.hpp"
#include "bike/BikeAnimation.hpp"
#include "bike/BikeCamera.hpp"
#include "opponents/Drovak_CarControllerV3.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/kits/ConstantMotion.hpp"
#include "platform/media/Animator.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/sdk/AnalyticsLog.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/ui/Text.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"
#include "race/Timer.hpp"
#include "race/enemyTimer.hpp"
#include "state/GameConstants.hpp"

// The scene pointers are null until the first startRace(), and each further build of the scene
// points them at the new objects. A derived fixture that overrides SetUp() has to call this one
// first, as the scenes are registered here.
class RaceFixture : public ::testing::Test {
protected:
    // Length of one step in seconds: frames(3) moves the game on by 0.05 s, frames(60) by one
    // second.
    static constexpr double kFrame = 1.0 / 60.0;

    eng::Engine engine;
    eng::PrivateDataDir data{"race"};
    // Members are initialised in the order they are declared, so this has to stay below the folder
    // object it takes its path from.
    std::filesystem::path dir = data.path();

    GamePlayManager* gpm = nullptr;
    LevelManager* lm = nullptr;
    Timer* timer = nullptr;
    enemyTimer* playerClock = nullptr;
    // The cars of the first group, in creation order: Car0, then Car1.
    std::vector<eng::GameObject*> opponents;
    eng::Animator* banter = nullptr;
    eng::AudioSource* click = nullptr;
    BikeCamera* camera = nullptr;
    int builds = 0;  ///< times the race scene was built
    /// Extra wiring a test adds to the scene before it is created.
    std::function<void(eng::Scene&)> extra;

    // Preferences, game constants and analytics are static and outlive a test, so each one is
    // brought back to a known state before the scene can be loaded.
    void SetUp() override {
        // Drops a store still open from before, so that the next read goes to disk again.
        eng::PlayerPrefs::close();
        eng::Debug::clear();
        GameConstants::resetToInitial();
        GameConstants::loadStoreLinks();
        eng::AnalyticsService::reset();
        Analytics::initialize(true);
        // The builder runs when the scene is loaded, not here. That leaves a test free to set or
        // wrap the hook, or to store preferences, between set-up and startRace().
        engine.registerScene("GamePlay", [this](eng::Scene& s) { build(s); });
        // Registered so that game code which leaves the race for a menu finds a scene under that
        // name.
        for (const char* menu : {"MainMenu", "LevelSelection", "VehicleSelection"})
            engine.registerScene(menu, [](eng::Scene&) {});
    }
    // Runs before the members are destroyed, so analytics and preferences are let go while the
    // temporary folder object still exists.
    void TearDown() override {
        eng::AnalyticsService::reset();
        eng::PlayerPrefs::close();
        GameConstants::resetToInitial();
    }

    /// Loads the race scene and runs its first frame (the start step).
    void startRace() {
        // Builds the scene at once, so the pointers are valid before the step below. Whatever the
        // start step should see must be in place before this call.
        engine.loadSceneNow("GamePlay");
        engine.step(kFrame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(kFrame);
    }
    void seconds(double s) { engine.run(s, kFrame); }

    // Creates a named object at the scene's root, or below the parent if one is given. The flag
    // set is the object's own: a button made active below an inactive panel keeps its active flag.
    static eng::GameObject& make(eng::Scene& s, const std::string& name, eng::GameObject* parent = nullptr,
                                 bool active = true) {
        eng::GameObject& o = s.CreateGameObject(name, parent ? &parent->transform() : nullptr);
        o.SetActive(active);
        return o;
    }
    static eng::Text* text(eng::Scene& s, const std::string& name, eng::GameObject* parent = nullptr,
                           bool active = true) {
        return &make(s, name, parent, active).AddComponent<eng::Text>();
    }
    // Names count from 0, so "Track" with 16 gives Track0 to Track15. They start inactive by
    // default, which lets a test see which of them the game switched on.
    static LevelManager::Objects many(eng::Scene& s, const std::string& prefix, int n, bool active = false) {
        LevelManager::Objects out;
        for (int i = 0; i < n; ++i) out.push_back(&make(s, prefix + std::to_string(i), nullptr, active));
        return out;
    }
    // Reads the object's own flag and takes no account of its parents; null counts as not shown.
    static bool shown(const eng::GameObject* o) { return o && o->activeSelf(); }

    /// The analytics sent so far, one text each: "design <id>", "progression <status> <level>",
    /// "ad <action> <network> <placement>".
    std::vector<std::string> analytics() const {
        // Events keep the order of the log, and other kinds are left out. The last part of a
        // progression text comes from the event's score field: status "Start" with score 3 gives
        // "progression Start 3".
        std::vector<std::string> out;
        for (auto& e : eng::AnalyticsLog::read(eng::AnalyticsService::file()).events) {
            const std::string kind = e.value("kind", "");
            if (kind == "design") out.push_back("design " + e["id"].get<std::string>());
            if (kind == "progression")
                out.push_back("progression " + e["status"].get<std::string>() + " " + std::to_string(e["score"].get<int>()));
            if (kind == "ad")
                out.push_back("ad " + e["action"].get<std::string>() + " " + e["adSdkName"].get<std::string>() + " " +
                              e["adPlacement"].get<std::string>());
        }
        return out;
    }

    /// An object of the loaded scene by name, active or not.
    eng::GameObject* find(const std::string& name) {
        // With a shared name the first object in the scene's list wins. Empty entries are skipped.
        for (auto& o : engine.activeScene().objects())
            if (o && o->name == name) return o.get();
        return nullptr;
    }

private:
    void build(eng::Scene& s) {
        ++builds;
        // The other pointers are overwritten by a new build, but this list is appended to, so
        // without clearing it would keep cars of the previous scene.
        opponents.clear();
        eng::GameObject& hub = make(s, "GameManager");
        gpm = &hub.AddComponent<GamePlayManager>();
        lm = &hub.AddComponent<LevelManager>();
        timer = &hub.AddComponent<Timer>();
        // The two managers refer to each other, so both have to exist before either is wired.
        gpm->lm = lm;
        gpm->time = timer;
        lm->gpm = gpm;
        timer->text = text(s, "TimeLeft");

        gpm->mainCam = &make(s, "MainCamera");
        camera = &gpm->mainCam->AddComponent<BikeCamera>();
        gpm->mainCanvas = &make(s, "MainCanvas");
        gpm->miniMapCanvas = &make(s, "MiniMapCanvas");
        gpm->timeCompletion = text(s, "Elapsed", gpm->mainCanvas);
        gpm->RacePositionText = text(s, "RacePosition", gpm->mainCanvas);
        gpm->pausePanel = &make(s, "PausePanel", nullptr, false);
        gpm->levelFailPanel = &make(s, "LevelFailPanel", nullptr, false);
        gpm->levelCompletePanel = &make(s, "LevelCompletePanel", nullptr, false);
        gpm->confirmPanel = &make(s, "ConfirmPanel", nullptr, false);
        gpm->rateUsPanel = &make(s, "RateUsPanel", nullptr, false);
        gpm->loadingPanel = &make(s, "LoadingPanel", nullptr, false);
        gpm->tutorial1 = &make(s, "Tutorial1");
        // Active in itself though its panel starts hidden, so opening the panel is enough to bring
        // it up.
        gpm->nextBtn = &make(s, "NextButton", gpm->levelCompletePanel);
        gpm->doubleBtn = &make(s, "DoubleButton", gpm->levelCompletePanel);
        gpm->restartWithAdBtn = &make(s, "RestartNextButton", gpm->levelCompletePanel);
        gpm->skipBtn = &make(s, "SkipButton", gpm->levelFailPanel);
        gpm->rewardText = text(s, "RewardText", gpm->levelFailPanel);
        gpm->rewardedCoinText = text(s, "CoinText", gpm->levelCompletePanel);
        click = &make(s, "Click").AddComponent<eng::AudioSource>();
        gpm->BtnSound = click;

        lm->levels = many(s, "Track", 16);
        lm->dirtLevels = many(s, "Dirt", 16);
        lm->snowLevels = many(s, "Snow", 16);
        lm->environment = many(s, "Environment", 2);
        lm->weather = many(s, "Weather", 2);
        lm->skybox = {"SkyDusk", "SkyCloudy", "SkyClear"};
        lm->startingPoints = many(s, "Start", 16, true);
        // Each start gets its own place and heading, so a test can tell which was used: start 3
        // stands at x = 300, turned by 30 degrees.
        for (int i = 0; i < 16; ++i) {
            lm->startingPoints[i]->transform().setPosition({float(i) * 100, 1, 5});
            lm->startingPoints[i]->transform().setRotation(eng::Quaternion::Euler(0, float(i) * 10, 0));
        }
        lm->countDown = many(s, "CountDown", 4);
        lm->celebCam = many(s, "CelebCam", 2);
        lm->players = many(s, "Bike", 10);
        lm->maleCharacter = many(s, "MaleBody", 2);
        lm->femaleCharacter = many(s, "FemaleBody", 2);
        // The underscore keeps the outfit number apart from the index that is added: Outfit1_0 and
        // Outfit10_0.
        lm->maleMaterialDefault = many(s, "Outfit1_", 1);
        lm->femaleMaterialDefault = many(s, "Outfit2_", 1);
        lm->maleMaterial = many(s, "Outfit3_", 1);
        lm->femaleMaterial = many(s, "Outfit4_", 1);
        lm->maleMaterial1 = many(s, "Outfit5_", 1);
        lm->femaleMaterial1 = many(s, "Outfit6_", 1);
        lm->maleMaterial2 = many(s, "Outfit7_", 1);
        lm->femaleMaterial2 = many(s, "Outfit8_", 1);
        lm->maleMaterial3 = many(s, "Outfit9_", 1);
        lm->femaleMaterial3 = many(s, "Outfit10_", 1);
        for (eng::GameObject* body : lm->maleCharacter) body->AddComponent<BikeAnimation>();
        for (eng::GameObject* body : lm->femaleCharacter) body->AddComponent<BikeAnimation>();
        // Only the first bike carries a clock, so tests that read it have to race on bike 0.
        playerClock = &lm->players[0]->AddComponent<enemyTimer>();

        eng::GameObject& group = make(s, "Opponents");
        for (int i = 0; i < 2; ++i) {
            eng::GameObject& car = make(s, "Car" + std::to_string(i), &group);
            car.tag = "Enemy";
            car.AddComponent<enemyTimer>();
            car.AddComponent<Drovak_CarControllerV3>().externalController = true;
            make(s, "Wheels", &car).AddComponent<eng::ConstantMotion>().rotation = {360, 0, 0};
            opponents.push_back(&car);
        }
        // The second group has no cars below it, so a race that uses index 1 runs without
        // opponents.
        lm->enemies = {&group, &make(s, "EmptyGroup")};
        eng::GameObject& banters = make(s, "StartArea");
        // The animator sits on a child, one level below the object listed in the start banters.
        banter = &make(s, "Flagman", &banters).AddComponent<eng::Animator>();
        lm->startBanters = {&banters};

        // The row, time, player time and pointer lists hold five entries each, all inactive at
        // first.
        lm->posCheck = {text(s, "Row1", nullptr, false), text(s, "Row2", nullptr, false), text(s, "Row3", nullptr, false),
                        text(s, "Row4", nullptr, false), text(s, "Row5", nullptr, false)};
        lm->timersInPanel = {text(s, "Time1", nullptr, false), text(s, "Time2", nullptr, false),
                             text(s, "Time3", nullptr, false), text(s, "Time4", nullptr, false),
                             text(s, "Time5", nullptr, false)};
        lm->playerTimerInPanel = {text(s, "PTime1", nullptr, false), text(s, "PTime2", nullptr, false),
                                  text(s, "PTime3", nullptr, false), text(s, "PTime4", nullptr, false),
                                  text(s, "PTime5", nullptr, false)};
        lm->pointerInPanel = many(s, "Pointer", 5);
        lm->PostitionText = text(s, "PositionText");
        lm->killText = text(s, "KillText");
        // Comes last so that the hook can use the finished scene, such as the race controller
        // pointer. An empty hook is skipped, since calling one would throw.
        if (extra) extra(s);
    }
};
