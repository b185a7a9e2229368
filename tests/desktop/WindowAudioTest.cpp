#include "DesktopFixture.hpp"
#include "platform/render/AudioMixer.hpp"
#include "platform/render/AudioOutput.hpp"

// The window's sound follows the race: by 8 s the engine note (at least) sounds in the mixer, on the dummy
// driver when there is no sound card.
TEST_F(DesktopTest, TheWindowedRaceSoundsThroughTheAudioOutput) {
    WindowedRace race = windowedRace(1, 1, fixedUntil(8));
    ASSERT_TRUE(race.window);
    eng::AudioOutput& audio = race.window->desktop().audio();
    EXPECT_FALSE(audio.driver().empty()) << audio.message();
    EXPECT_GT(audio.mixer().voicesSounding(), 0u);
}
