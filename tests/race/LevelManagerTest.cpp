/*
 * Checks the level table and the race that the level manager builds from it. kTable serves both:
 * the table test compares the loaded data with all its rows, and the layout test starts races for
 * some of them and looks at what is shown. The fixture tests put mode, level, bike and rider into
 * GameConstants, or into the manager's test fields, before startRace, because the set-up reads
 * them at the start. The countdown tests then advance game time and watch the steps up to the
 * release of the opponents.
 */
#include "platform/core/DataFile.hpp"
#include "platform/media/RenderSettings.hpp"
#include "race/LevelTable.hpp"
#include "RaceFixture.hpp"

namespace {

// Mode and level count from 1, while track, weather and sky are indices from 0 into the manager's
// lists. A weather of -1 means that neither weather object is shown.
struct Row {
    int mode, level, track, weather, sky;
};

// Every row of both tables: the designers' data must match the game's level plan exactly.
const Row kTable[] = {
    {1, 1, 0, 0, 2},   {1, 2, 6, 0, 1},   {1, 3, 2, 0, 2},   {1, 4, 3, -1, 0},  {1, 5, 4, 0, 2},
    {1, 6, 5, 0, 1},   {1, 7, 1, -1, 0},  {1, 8, 7, 0, 2},   {1, 9, 8, 0, 2},   {1, 10, 9, 0, 2},
    {1, 11, 10, 0, 2}, {1, 12, 11, 0, 2}, {1, 13, 12, 0, 2}, {1, 14, 13, 1, 2}, {1, 15, 14, 0, 2},
    {1, 16, 15, 0, 2}, {2, 1, 0, 1, 2},   {2, 2, 1, 0, 1},   {2, 3, 2, 1, 2},   {2, 4, 3, -1, 0},
    {2, 5, 4, 1, 2},   {2, 6, 5, 1, 1},   {2, 7, 6, 1, 0},   {2, 8, 7, 1, 2},   {2, 9, 8, 1, 2},
    {2, 10, 9, 1, 2},  {2, 11, 10, 1, 2}, {2, 12, 11, 1, 2}, {2, 13, 12, 1, 2}, {2, 14, 13, 1, 2},
    {2, 15, 14, 1, 2}, {2, 16, 15, 1, 2},
};

TEST(LevelTableTest, HoldsBothModesLevelPlan) {
    const LevelTable& t = LevelTable::get();
    for (const Row& r : kTable) {
        SCOPED_TRACE("mode " + std::to_string(r.mode) + " level " + std::to_string(r.level));
        // The row comes back empty for an unknown mode or level, so it is asserted before its
        // fields are read.
        auto row = t.row(r.mode, r.level);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->track, r.track);
        EXPECT_EQ(row->weather, r.weather);
        EXPECT_EQ(row->sky, r.sky);
    }
    // Tries the values just outside both ranges: modes 0 and 3, levels 0 and 17, and a negative
    // level.
    for (auto [m, l] : {std::pair{0, 1}, {3, 1}, {1, 0}, {1, 17}, {2, -1}}) EXPECT_FALSE(t.row(m, l)) << m << "/" << l;
}

TEST(LevelTableTest, BadFileNamesTheField) {
    // The smallest file that parses: one level, so one row for either mode, with null standing for
    // no weather.
    const std::string good = R"({"lastLevel": 1, "timeLimits": {"default": 300, "byLevel": {}},
        "modes": {"1": [{"track": 0, "weather": null, "sky": 0}], "2": [{"track": 0, "weather": 1, "sky": 2}]}})";
    // The unedited text has to parse first; otherwise the errors below could come from something
    // other than the one edit made to it.
    EXPECT_NO_THROW(LevelTable::parse(good, "data/levels.json"));
    // Only DataError is turned into text. Another kind of exception leaves the lambda and fails
    // the test.
    auto message = [](const std::string& text) {
        try {
            LevelTable::parse(text, "data/levels.json");
        } catch (const eng::DataError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    std::string bad = good;
    // Only the row of mode 2 has sky 2, so the message must name modes.2[0]. The replaced piece is
    // 8 characters long.
    bad.replace(bad.find("\"sky\": 2"), 8, "\"sky\": 7");
    EXPECT_EQ(message(bad), "data/levels.json: modes.2[0].sky: expected a whole number from 0 to 2, found 7");
    bad = good;
    // Both rows contain this text and find returns the first, which is why the path expected here
    // is in mode 1.
    bad.replace(bad.find("\"track\": 0"), 10, "\"track\": \"a\"");
    EXPECT_NE(message(bad).find("modes.1[0].track"), std::string::npos) << message(bad);
    bad = good;
    // The only empty object in the text is the value of byLevel. The key x is not a level number,
    // and the message has to name it.
    bad.replace(bad.find("{}"), 2, R"({"x": 3})");
    EXPECT_NE(message(bad).find("timeLimits.byLevel.x"), std::string::npos) << message(bad);
}

using LevelManagerTest = RaceFixture;

TEST_F(LevelManagerTest, LaysOutTheChosenLevel) {
    // The rows are picked where a shortcut would show: dirt level 2 runs on track 6 and level 7 on
    // track 1, level 14 has weather 1, snow level 2 has weather 0, and three rows have no weather
    // at all.
    const Row cases[] = {kTable[0], kTable[1], kTable[3], kTable[6], kTable[13], kTable[17], kTable[19], kTable[22]};
    for (const Row& r : cases) {
        SCOPED_TRACE("mode " + std::to_string(r.mode) + " level " + std::to_string(r.level));
        GameConstants::activeMode = r.mode;
        GameConstants::activeLevel = r.level;
        startRace();
        for (int t = 0; t < 16; ++t) {
            EXPECT_EQ(shown(lm->levels[t]), t == r.track) << "track " << t;
            EXPECT_EQ(shown(lm->dirtLevels[t]), r.mode == 1 && t == r.track);
            EXPECT_EQ(shown(lm->snowLevels[t]), r.mode == 2 && t == r.track);
        }
        EXPECT_EQ(shown(lm->environment[0]), r.mode == 1);
        EXPECT_EQ(shown(lm->environment[1]), r.mode == 2);
        EXPECT_EQ(shown(lm->weather[0]), r.weather == 0);
        EXPECT_EQ(shown(lm->weather[1]), r.weather == 1);
        EXPECT_EQ(eng::RenderSettings::current().skybox, lm->skybox[r.sky]);
        eng::Transform& bike = gpm->player->transform();
        // The start places are spaced by track, 100 units and 10 degrees apart, so track 13 means
        // x = 1300 and heading 130. A bike left at another track's start is off by at least that
        // much.
        EXPECT_NEAR(bike.position().x, float(r.track) * 100, 1e-3f);
        EXPECT_NEAR(bike.eulerAngles().y, float(r.track) * 10, 1e-2f);
        EXPECT_FALSE(shown(gpm->mainCanvas));
        EXPECT_TRUE(shown(lm->countDown[0]));
    }
}

// Without a table row there is no countdown, and so nothing that would later show the HUD or
// release the cars. Both must therefore be left on and free from the start.
TEST_F(LevelManagerTest, UnknownModeOrLevelSetsNothingUp) {
    for (auto [m, l] : {std::pair{3, 1}, {0, 5}, {1, 0}, {1, 17}}) {
        SCOPED_TRACE(std::to_string(m) + "/" + std::to_string(l));
        GameConstants::activeMode = m;
        GameConstants::activeLevel = l;
        startRace();
        // Longer than a whole countdown, so an intcount still at 0 proves that none was ever
        // begun.
        seconds(4);
        for (eng::GameObject* o : lm->levels) EXPECT_FALSE(shown(o));
        EXPECT_FALSE(shown(lm->environment[0]) || shown(lm->environment[1]));
        EXPECT_TRUE(shown(gpm->mainCanvas));
        EXPECT_EQ(lm->intcount, 0);
        EXPECT_FALSE(shown(lm->countDown[0]) || shown(lm->countDown[3]));
        EXPECT_FALSE(opponents[0]->GetComponent<enemyTimer>()->stop);
        EXPECT_TRUE(opponents[0]->GetComponentInChildren<eng::ConstantMotion>()->enabled());
    }
}

TEST_F(LevelManagerTest, DressesTheChosenRider) {
    struct Case {
        int rider;
        const char* body;    // "" = none
        const char* outfit;  // "" = none
    };
    // The outfit number is the rider number. Riders 1 and 10 are the ends of the range; 0 and 11
    // lie just outside it and get neither body nor outfit.
    const Case cases[] = {{1, "MaleBody", "Outfit1_0"}, {2, "FemaleBody", "Outfit2_0"}, {9, "MaleBody", "Outfit9_0"},
                          {10, "FemaleBody", "Outfit10_0"}, {0, "", ""}, {11, "", ""}};
    const char* outfits[] = {"Outfit1_0", "Outfit2_0", "Outfit3_0", "Outfit4_0", "Outfit5_0",
                             "Outfit6_0", "Outfit7_0", "Outfit8_0", "Outfit9_0", "Outfit10_0"};
    for (const Case& c : cases) {
        SCOPED_TRACE("rider " + std::to_string(c.rider));
        GameConstants::activePlayer = c.rider;
        startRace();
        for (const char* body : {"MaleBody", "FemaleBody"})
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(shown(find(body + std::to_string(i))), std::string(body) == c.body) << body << i;
        for (const char* outfit : outfits) EXPECT_EQ(shown(find(outfit)), std::string(outfit) == c.outfit) << outfit;
    }
}

TEST_F(LevelManagerTest, ActivatesTheChosenBikeAsThePlayer) {
    eng::GameObject* editorBike = nullptr;
    // Gives the manager a player beforehand, so that an unknown bike can be seen to leave that
    // player in place rather than clear it.
    extra = [&](eng::Scene& s) { gpm->player = editorBike = &make(s, "EditorBike"); };
    // Bike n is players[n - 1]; an index of -1 marks the choices for which no bike is activated.
    for (auto [bike, index] : {std::pair{1, 0}, {10, 9}, {0, -1}, {11, -1}}) {
        SCOPED_TRACE("bike " + std::to_string(bike));
        GameConstants::activeCharacter = bike;
        startRace();
        for (int i = 0; i < 10; ++i) EXPECT_EQ(shown(lm->players[i]), i == index);
        EXPECT_EQ(gpm->player, index >= 0 ? lm->players[index] : editorBike);
        if (index < 0) continue;
        // The camera follows it and both rider bodies ride it, whichever is shown.
        EXPECT_EQ(camera->target.get(), &lm->players[index]->transform());
        for (auto* bodies : {&lm->maleCharacter, &lm->femaleCharacter})
            for (eng::GameObject* body : *bodies)
                EXPECT_EQ(body->GetComponent<BikeAnimation>()->myBike.get(), &lm->players[index]->transform());
    }
}

TEST_F(LevelManagerTest, TestModeReplacesTheChoices) {
    // The fields are set while the scene is being built, before the manager starts and copies them
    // over the stored choices.
    extra = [&](eng::Scene&) {
        lm->testMode = true;
        lm->level = 4;
        lm->mode = 2;
        lm->character = 3;
        lm->bikersNum = 6;
    };
    startRace();
    EXPECT_EQ(GameConstants::activeLevel, 4);
    EXPECT_EQ(GameConstants::activeMode, 2);
    EXPECT_EQ(GameConstants::activeCharacter, 3);
    EXPECT_EQ(GameConstants::activePlayer, 6);
    // Traced through the table: mode 2, level 4 is track 3, hence snowLevels[3]. Character 3 is
    // players[2], and biker 6 wears outfit 6.
    EXPECT_TRUE(shown(lm->snowLevels[3]));
    EXPECT_EQ(gpm->player, lm->players[2]);
    EXPECT_TRUE(shown(find("Outfit6_0")));
}

// Records, in the animation pass (before triggers are consumed), whether the start trigger was set.
struct TriggerProbe : eng::Component {
    // Counts the passes in which the trigger was set, so a final value of 1 means that it was
    // fired once and not again on later frames.
    int seen = 0;
    void OnAnimatorIK(int) override { seen += GetComponent<eng::Animator>()->GetTrigger("isStarted"); }
};

TEST_F(LevelManagerTest, CountdownStepsAndReleaseAfterThreePointSixSeconds) {
    TriggerProbe* probe = nullptr;
    extra = [&](eng::Scene&) { probe = &banter->gameObject().AddComponent<TriggerProbe>(); };
    startRace();
    // startRace has already run at least one frame, so times are measured from here. runTo works
    // out what is left from the current time, which keeps rounding from adding up over the calls.
    const double t0 = eng::Time::timeAsDouble();
    auto runTo = [&](double t) { seconds(t0 + t - eng::Time::timeAsDouble()); };
    // A car's clock, its motion and its controller have to agree on whether it is held. The answer
    // is false as soon as one released car is found.
    auto held = [&] {
        for (eng::GameObject* car : opponents) {
            bool stop = car->GetComponent<enemyTimer>()->stop;
            EXPECT_EQ(stop, !car->GetComponentInChildren<eng::ConstantMotion>()->enabled());
            EXPECT_EQ(stop, !car->GetComponent<Drovak_CarControllerV3>()->canControl);
            if (!stop) return false;
        }
        return true;
    };
    // One character per countdown object, 1 for shown: "0101" means that the second and the fourth
    // are visible. The fourth stays through the three digits and goes at the release.
    auto shownDigits = [&] {
        std::string s;
        for (int i = 0; i < 4; ++i) s += shown(lm->countDown[i]) ? '1' : '0';
        return s;
    };

    // Each step is scheduled from the frame that ran the previous one, so it may come up to a frame late.
    EXPECT_EQ(shownDigits(), "1001");
    EXPECT_TRUE(held());
    EXPECT_FALSE(shown(gpm->mainCanvas));
    // Steps are due at 1.2, 2.4 and 3.6 s. Since the delays add up, the checks after them leave
    // growing room: 0.05, 0.07 and 0.10 s.
    runTo(1.19);
    EXPECT_EQ(shownDigits(), "1001");
    runTo(1.25);
    EXPECT_EQ(shownDigits(), "0101");
    runTo(2.39);
    EXPECT_EQ(shownDigits(), "0101");
    runTo(2.47);
    EXPECT_EQ(shownDigits(), "0011");
    runTo(3.58);
    EXPECT_TRUE(held());
    EXPECT_FALSE(shown(gpm->mainCanvas));
    EXPECT_EQ(probe->seen, 0);
    EXPECT_GT(playerClock->timeCheck, 3.5f);  // the player's own clock is never held
    runTo(3.70);
    EXPECT_FALSE(held());
    EXPECT_EQ(shownDigits(), "0010");
    EXPECT_TRUE(shown(gpm->mainCanvas));
    EXPECT_TRUE(shown(gpm->miniMapCanvas));
    EXPECT_EQ(probe->seen, 1);
    // The first step runs at the start and three more follow at 1.2 s intervals, which makes four.
    EXPECT_EQ(lm->intcount, 4);

    // A fifth step does nothing and schedules nothing.
    lm->counting();
    // The counter itself still goes from 4 to 5; what must not happen is a new call being
    // scheduled or the objects changing.
    EXPECT_EQ(lm->intcount, 5);
    EXPECT_FALSE(lm->IsInvoking());
    EXPECT_EQ(shownDigits(), "0010");
}

TEST_F(LevelManagerTest, PauseDelaysTheCountdown) {
    startRace();
    seconds(1.0);
    eng::Time::setTimeScale(0);
    seconds(5.0);
    EXPECT_TRUE(shown(lm->countDown[0]));
    EXPECT_EQ(lm->intcount, 1);
    eng::Time::setTimeScale(1);
    seconds(2.7);
    EXPECT_EQ(lm->intcount, 4);
    EXPECT_FALSE(opponents[0]->GetComponent<enemyTimer>()->stop);
}

}  // namespace
