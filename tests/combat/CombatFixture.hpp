#pragma once
// A small scene for the combat components: a flat floor, a race controller and level set-up held as data
// (their objects stay inactive, so only their fields are used), the HUD texts the kills write, and helpers
// to make tagged bodies, colliders and guns. Frames are fixed 1/60 s steps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "combat/MuzzleFire.hpp"
#include "combat/Obstacles.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"
#include "state/GameConstants.hpp"

class CombatFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    eng::Engine engine;
    eng::PrivateDataDir data{"combat"};
    std::filesystem::path dir = data.path();
    std::function<void(eng::Scene&)> build;  ///< what a test puts in the scene
    GamePlayManager* gpm = nullptr;
    LevelManager* lm = nullptr;
    eng::GameObject* player = nullptr;  ///< a box tagged "Player" with a body

    void SetUp() override {
        eng::PlayerPrefs::close();
        eng::Debug::clear();
        GameConstants::resetToInitial();
        engine.registerScene("Combat", [this](eng::Scene& s) {
            eng::GameObject& floor = make(s, "Floor");
            floor.transform().setPosition({0, -0.5f, 0});
            floor.AddComponent<eng::BoxCollider>().setSize({400, 1, 400});
            eng::GameObject& hub = make(s, "Hub", nullptr, false);  // fields only: never started
            gpm = &hub.AddComponent<GamePlayManager>();
            lm = &hub.AddComponent<LevelManager>();
            gpm->lm = lm;
            lm->PostitionText = &make(s, "Position").AddComponent<eng::Text>();
            lm->killText = &make(s, "Kills").AddComponent<eng::Text>();
            player = &body(s, "Player", "Player", {0, 1, 0}, {1, 1.5f, 2});
            gpm->player = player;
            if (build) build(s);
        });
    }
    void TearDown() override {
        eng::PlayerPrefs::close();
        GameConstants::resetToInitial();
    }

    void start() {
        ASSERT_TRUE(engine.loadSceneNow("Combat"));
        engine.step(kFrame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(kFrame);
    }
    void seconds(double s) { engine.run(s, kFrame); }

    static eng::GameObject& make(eng::Scene& s, const std::string& name, eng::GameObject* parent = nullptr,
                                 bool active = true) {
        eng::GameObject& o = s.CreateGameObject(name, parent ? &parent->transform() : nullptr);
        o.SetActive(active);
        return o;
    }
    /// A kinematic box body (it stays where it is put) with a tag.
    static eng::GameObject& body(eng::Scene& s, const std::string& name, const std::string& tag, eng::Vector3 at,
                                 eng::Vector3 size, eng::GameObject* parent = nullptr) {
        eng::GameObject& o = make(s, name, parent);
        o.tag = tag;
        o.transform().setPosition(at);
        o.AddComponent<eng::Rigidbody>().setIsKinematic(true);
        o.AddComponent<eng::BoxCollider>().setSize(size);
        return o;
    }
    /// A gun on `owner` aiming along its own forward axis.
    static MuzzleFire& gun(eng::Scene& s, eng::GameObject& owner, eng::Vector3 local) {
        eng::GameObject& g = make(s, "Gun", &owner);
        g.transform().setLocalPosition(local);
        MuzzleFire& f = g.AddComponent<MuzzleFire>();
        f.fpsCam = &g;
        f.muzzleFire = &make(s, "Flash", &g, false);
        return f;
    }
    /// An opponent: a car body tagged "Enemy" whose car controller the knock-out switches off, with a
    /// shooting zone holding its health bar.
    struct Opponent {
        eng::GameObject* car = nullptr;
        Obstacles* zone = nullptr;
        eng::Slider* bar = nullptr;
        MuzzleFire* gun = nullptr;
    };
    Opponent opponent(eng::Scene& s, const std::string& name, eng::Vector3 at, float health = 100);
};
