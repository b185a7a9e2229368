/*
 * Checks that UiDriver finds widgets by name or path and acts on them only when a player could,
 * and that an AudioSource knows when its clip has ended. The UI scene is built by a registered
 * callback when loadSceneNow runs, and its handlers write to fields of the fixture that the tests
 * read.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiDriver.hpp"

using namespace eng;

namespace {

struct UiTest : ::testing::Test {
    Engine engine;
    int presses = 0;
    // Starts at a value the test never sets, so a missing notification would show.
    float slid = -1;
    void SetUp() override {
        engine.registerScene("Menu", [this](Scene& s) {
            auto& canvas = s.CreateGameObject("Canvas");
            auto& panel = s.CreateGameObject("PausePanel", &canvas.transform());
            auto& resume = s.CreateGameObject("Resume", &panel.transform());
            resume.AddComponent<Button>().onClick.push_back([this] { ++presses; });
            auto& hidden = s.CreateGameObject("Hidden", &canvas.transform());
            // Adds 100 instead of 1, so a press that wrongly reached the hidden button could not
            // be mistaken for one on "Resume".
            hidden.AddComponent<Button>().onClick.push_back([this] { presses += 100; });
            hidden.SetActive(false);
            auto& slider = s.CreateGameObject("Volume", &canvas.transform()).AddComponent<Slider>();
            slider.maxValue = 10;
            slider.onValueChanged.push_back([this](float v) { slid = v; });
            s.CreateGameObject("Title", &canvas.transform()).AddComponent<Text>().text = "Mud & Snow";
        });
        engine.loadSceneNow("Menu");
    }
};

TEST_F(UiTest, PressesOnlyWhatAFingerCouldPress) {
    EXPECT_TRUE(UiDriver::press("Canvas/PausePanel/Resume"));
    EXPECT_TRUE(UiDriver::press("Resume"));
    EXPECT_EQ(presses, 2);
    EXPECT_FALSE(UiDriver::press("Hidden"));
    GameObject::Find("Resume")->GetComponent<Button>()->interactable = false;
    EXPECT_FALSE(UiDriver::press("Resume"));
    EXPECT_FALSE(UiDriver::press("Nothing"));
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(UiDriver::text("Title"), "Mud & Snow");
    EXPECT_TRUE(UiDriver::setSlider("Volume", 25));
    EXPECT_EQ(slid, 10);  // clamped to its limits
}

TEST(AudioSourceTest, PlaysForTheClipLengthUnlessLooping) {
    Engine engine;
    auto& src = engine.activeScene().CreateGameObject("s").AddComponent<AudioSource>();
    src.clip = std::make_shared<AudioClip>(AudioClip{"horn", 0.5f});
    src.Play();
    EXPECT_TRUE(src.isPlaying());
    engine.run(0.6);
    EXPECT_FALSE(src.isPlaying());
    src.loop = true;
    src.PlayDelayed(0.2f);
    // After the 0.2 s delay, 4.8 s remain for a clip of 0.5 s, so it has to start over nine times
    // to be still playing.
    engine.run(5.0);
    EXPECT_TRUE(src.isPlaying());
    src.Stop();
    EXPECT_FALSE(src.isPlaying());
}

}  // namespace
