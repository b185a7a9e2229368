/*
 * Plays short text scripts through PlayRunner while a DesktopRunner paces and shows the frames,
 * then checks the status, the number of frames and the lines said. playInWindow parses the script,
 * opens the window and joins the two runners through the pace and shown callbacks. It hands back
 * plain values, so the tests read them after the window and the engine are gone.
 */
#include "DesktopFixture.hpp"
#include "app/PlayRunner.hpp"
#include "app/PlayScript.hpp"

namespace {

// A script played in the window: every fixed frame is shown; the window's end stops the script.
struct PlayedInWindow {
    // Stays -1 when the script does not parse or the window does not open, which matches neither
    // status the tests expect.
    int status = -1;
    long shown = 0;
    std::vector<std::string> said;
};

PlayedInWindow playInWindow(const std::string& text, DesktopRunner::Options o) {
    PlayedInWindow out;
    std::string error;
    auto script = PlayScript::parse(text, "window.play", error);
    if (!script) {
        ADD_FAILURE() << error;
        return out;
    }
    eng::Engine engine;
    eng::SdkRuntime::get().configure(eng::SdkSettings::load());
    o.width = 480;
    o.height = 270;
    // Declared after the engine it refers to and before the runner whose callbacks capture it, so
    // destruction in reverse order leaves no dangling reference.
    DesktopRunner window(engine, o);
    if (!window.open(error)) {
        ADD_FAILURE() << "no window: " << error;
        return out;
    }
    window.afterFrame = [&out](long) { ++out.shown; };
    PlayRunner::Options po;
    po.pace = [&window](double& dt) { return window.pace(dt); };
    po.shown = [&window] { window.shown(); };
    PlayRunner runner(engine, po);
    out.status = runner.run(*script, [&out](const std::string& line) { out.said.push_back(line); });
    return out;
}

}  // namespace

TEST_F(DesktopTest, APlayScriptPlaysInTheWindowFrameByFrame) {
    DesktopRunner::Options o;
    o.fixedStep = true;
    PlayedInWindow p = playInWindow("wait 2\n", o);
    EXPECT_EQ(p.status, 0);
    // Two seconds at 60 fixed frames a second make 120.
    EXPECT_GE(p.shown, 120) << "each of the script's frames is shown";
    ASSERT_FALSE(p.said.empty());
    EXPECT_EQ(p.said.front(), "scene: Splash");
}

TEST_F(DesktopTest, TheWindowsEndStopsAPlayScript) {
    DesktopRunner::Options o;
    o.fixedStep = true;
    // Ends the window after about one second, inside the first wait, which alone would take 5 * 60
    // = 300 frames.
    o.quitAfter = 1;
    PlayedInWindow p = playInWindow("wait 5\nwait 5\n", o);
    EXPECT_EQ(p.status, 1);
    EXPECT_LT(p.shown, 5 * 60);
    ASSERT_FALSE(p.said.empty());
    EXPECT_NE(p.said.back().find("window was closed"), std::string::npos) << p.said.back();
}
