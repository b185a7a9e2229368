#pragma once
// An empty scene stepped at 60 frames per second, with the engine's input cleared and the shared game
// state back at its start values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "platform/input/Input.hpp"
#include "state/GameConstants.hpp"

class SceneryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Debug::clear();
        GameConstants::resetToInitial();
        engine.registerScene("Props", [](eng::Scene&) {});
        ASSERT_TRUE(engine.loadSceneNow("Props"));
        eng::VirtualInput::Clear();
    }
    void TearDown() override { eng::VirtualInput::Clear(); }

    eng::GameObject& object(const std::string& name, eng::Transform* parent = nullptr) {
        return engine.activeScene().CreateGameObject(name, parent);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(1.0 / 60.0);
    }
    void seconds(double s) { frames(static_cast<int>(std::lround(s * 60.0))); }

    eng::Engine engine;
};
