// Police lights: the 12-step flash cycle, the siren, and going dark when switched off.
#include "BikeRide.hpp"
#include "bike/PoliceLights.hpp"
#include "platform/media/Light.hpp"

// Rides a bike fitted with police lights in 0.05 s frames and reads the first lamp of each colour
// group and the siren's audio source. The cycle test turns each frame into one character, so two
// rounds of 12 steps become a string of 24. The other test flips activeLight off and on again,
// with one frame after each change for it to take effect.
TEST(PoliceLightsTest, FlashRedTwiceThenBlueTwiceThenPauseEveryTwelveSteps) {
    BikeRide r(1, {.policeLights = true});
    PoliceLights& p = *r.made.bike.police;
    ASSERT_TRUE(p.activeLight);
    EXPECT_TRUE(p.policeAudioSource->isPlaying()) << "the siren starts with the bike";
    ASSERT_NE(p.policeAudioSource->clip, nullptr);
    std::string seen;
    // With 20 steps a second, a 0.05 s frame is exactly one step.
    for (int frame = 0; frame < 24; ++frame) {
        r.engine.step(0.05);
        bool red = p.RedLights[0]->enabled(), blue = p.BlueLights[0]->enabled();
        // X stands for both groups lit at once; the expected string has none, so an overlap fails
        // the test too.
        seen += red && blue ? 'X' : red ? 'r' : blue ? 'b' : '.';
    }
    EXPECT_EQ(seen, "r.r.b.b.....r.r.b.b.....");
    EXPECT_FALSE(p.policeAudioSource->mute);
    EXPECT_TRUE(p.policeAudioSource->isPlaying());
}

TEST(PoliceLightsTest, SwitchedOffBothGroupsGoDarkAtOnceAndTheSirenIsMuted) {
    BikeRide r(1, {.policeLights = true});
    PoliceLights& p = *r.made.bike.police;
    r.engine.step(0.05);
    ASSERT_TRUE(p.RedLights[0]->enabled());
    p.activeLight = false;
    r.engine.step(0.05);
    EXPECT_FALSE(p.RedLights[0]->enabled());
    EXPECT_FALSE(p.BlueLights[0]->enabled());
    EXPECT_TRUE(p.policeAudioSource->mute);
    bool known = false;
    // Which clip is picked does not matter, only that it is one of policeAudioClips.
    for (auto& c : p.policeAudioClips) known |= c == p.policeAudioSource->clip;
    EXPECT_TRUE(known) << "a siren clip is ready for the next start";
    p.activeLight = true;
    r.engine.step(0.05);
    EXPECT_FALSE(p.policeAudioSource->mute);
}
