#pragma once
// Windowed runs for the desktop tests: SDL's offscreen driver draws through EGL with no X server, so these
// run on any machine with Mesa. Each test gets a fresh data folder and a fresh engine.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/RaceRunner.hpp"
#include "app/desktop/DesktopRunner.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/render/Desktop.hpp"
#include "platform/render/Screenshot.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/sdk/SdkRuntime.hpp"
#include "platform/sdk/SdkSettings.hpp"
#include "state/GameConstants.hpp"

/// The frame as the window draws it: the world, then (if asked) the screen layers in the state they are
/// promised.
inline eng::Pixels drawnFrame(eng::Engine& engine, eng::Desktop& d, bool withLayers) {
    const int w = d.window().width(), h = d.window().height();
    d.renderer().draw(engine, w, h);
    if (withLayers) {
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        d.layers().drawAll({w, h});
        glDisable(GL_BLEND);
    }
    return d.capture();
}

class DesktopTest : public ::testing::Test {
protected:
    eng::PrivateDataDir data{"desktop"};
    std::filesystem::path dir = data.path();

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The window's sound goes to SDL's dummy driver: no sound card on a test machine, and no sound server's
        // own allocations read as leaks.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        fresh();
    }
    void TearDown() override {
        fresh();
    }
    static void fresh() {
        eng::PlayerPrefs::close();
        eng::AnalyticsService::reset();
        GameConstants::resetToInitial();
        eng::Application::headless = true;
    }

    /// A race in a window of `w`×`h`: the engine and the window stay open afterwards for a look.
    struct WindowedRace {
        std::unique_ptr<eng::Engine> engine;
        std::unique_ptr<DesktopRunner> window;
        RaceRunner::Result result;
    };
    static WindowedRace windowedRace(int mode, int level, DesktopRunner::Options o, int w = 480, int h = 270,
                                     std::function<void(DesktopRunner&)> during = {}) {
        WindowedRace r;
        r.engine = std::make_unique<eng::Engine>();
        eng::SdkRuntime::get().configure(eng::SdkSettings::load());
        o.width = w;
        o.height = h;
        r.window = std::make_unique<DesktopRunner>(*r.engine, o);
        std::string error;
        if (!r.window->open(error)) {
            ADD_FAILURE() << "no window: " << error;
            return r;
        }
        RaceRunner::Options ro{mode, level, 1, 1, 1, true};
        DesktopRunner* win = r.window.get();
        if (during) during(*win);
        ro.pace = [win](double& dt) { return win->pace(dt); };
        ro.shown = [win] { win->shown(); };
        RaceRunner runner(*r.engine, ro);
        r.result = runner.run([](const std::string&) {});
        return r;
    }

    static DesktopRunner::Options fixedUntil(double seconds) {
        DesktopRunner::Options o;
        o.fixedStep = true;
        o.quitAfter = seconds;
        return o;
    }
};
