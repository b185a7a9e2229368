/*
 * Feeds racers to a finish line and to a marker on the track by calling enter() directly, then
 * checks the standings rows, times, colours and the win or loss. Both objects carry the same
 * component and are wired differently by tag and name list. setUpRace() builds the field and lets
 * the race run for four seconds before anyone crosses. The order of the enter() calls alone
 * decides the places, so no test has to drive a bike.
 */
#include <algorithm>

#include "race/PlayerCheckPoints.hpp"
#include "RaceFixture.hpp"

namespace {

// Index 1, "Bob", is the entry the name draw never picks, which the tests below rely on.
const std::vector<std::string> kNames = {"Ann", "Bob", "Cid", "Dee", "Eve"};

class StandingsTest : public RaceFixture {
protected:
    PlayerCheckPoints* finish = nullptr;
    PlayerCheckPoints* marker = nullptr;
    eng::GameObject* bike = nullptr;
    std::vector<eng::GameObject*> cars;  // four opponents, each with its clock

    void SetUp() override {
        RaceFixture::SetUp();
        setUpRace();
    }
    /// A race four seconds in (opponents released, clocks running), with a finish line and a marker.
    void setUpRace() {
        // Needed because setUpRace() also runs several times within one test: the win or loss flag
        // of the previous round would still be set.
        GameConstants::resetToInitial();
        extra = [this](eng::Scene& s) {
            eng::GameObject& line = make(s, "FinishLine");
            line.tag = "Finish";
            finish = &line.AddComponent<PlayerCheckPoints>();
            finish->Names = kNames;
            eng::GameObject& item = make(s, "Marker");
            item.tag = "Item";
            marker = &item.AddComponent<PlayerCheckPoints>();
            // Starts from the fixture's two cars; the loop adds Car2 to Car5, so `cars` ends up
            // with six entries, one more than the standings have rows.
            cars = opponents;
            for (int i = 2; i < 6; ++i) {
                // Reaches the group through the first car's parent, so the added cars belong to
                // the same group as the fixture's own and are released with them.
                eng::GameObject& car = make(s, "Car" + std::to_string(i), &opponents[0]->transform().parent()->gameObject());
                car.tag = "Enemy";
                car.AddComponent<enemyTimer>();
                car.AddComponent<Drovak_CarControllerV3>().externalController = true;
                cars.push_back(&car);
            }
        };
        startRace();
        // build() doesn't set the player's bike; it can be read only after startRace() has run the
        // first frame. The tag has to wait for the same reason.
        bike = gpm->player;
        bike->tag = "Player";
        seconds(4);  // opponents released, clocks running
    }
    eng::Text* row(int r) { return lm->posCheck[r]; }
    // Cuts the name out of a filled row: "2nd\t\tCid" gives "Cid". The row must already hold the
    // two tabs.
    std::string nameIn(int r) { return row(r)->text.substr(row(r)->text.find("\t\t") + 2); }
};

TEST_F(StandingsTest, PlayerFirstWins) {
    eng::PlayerPrefs::SetString(GameConstants::playerName, "Me");
    finish->enter(*bike);
    EXPECT_TRUE(shown(&row(0)->gameObject()));
    EXPECT_EQ(row(0)->text, "1st\t\tMe");
    EXPECT_EQ(row(0)->color, eng::Color::green());
    EXPECT_TRUE(shown(lm->pointerInPanel[0]));
    EXPECT_TRUE(shown(&lm->playerTimerInPanel[0]->gameObject()));
    // The panel shows the very text of the player's clock, which has stopped by then.
    EXPECT_EQ(lm->playerTimerInPanel[0]->text, playerClock->enemyTime);
    EXPECT_TRUE(GameConstants::isLevelComplete);
    EXPECT_TRUE(playerClock->completeTimeCheck);
    // The log says "You" for the player even when a name is stored, while the row shows the stored
    // name.
    EXPECT_TRUE(eng::Debug::contains("1st : You"));
    for (int r = 1; r < 5; ++r) EXPECT_FALSE(shown(&row(r)->gameObject()));
}

TEST_F(StandingsTest, PlayerRowByPlace) {
    struct Case {
        // Number of opponents that cross first, which is also the index of the player's row: two
        // before the player means index 2, "3rd". Third place still wins; fourth and fifth lose.
        int before;
        const char* prefix;
        bool won;
    };
    const Case cases[] = {{2, "3rd\t\t", true}, {3, "4th\t\t", false}, {4, "5th\t\t", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        // Builds a new scene for each case, which also replaces finish, bike and cars; a finish
        // line that was used before would still count its earlier racers.
        setUpRace();
        for (int i = 0; i < c.before; ++i) finish->enter(*cars[i]);
        finish->enter(*bike);
        eng::Text* mine = row(c.before);
        EXPECT_EQ(mine->text, std::string(c.prefix) + "FinishLine");  // nothing stored: the line's own name
        EXPECT_EQ(mine->color, c.won ? eng::Color::green() : eng::Color::red());
        EXPECT_EQ(GameConstants::isLevelComplete, c.won);
        EXPECT_EQ(GameConstants::isLevelFail, !c.won);
        EXPECT_TRUE(shown(lm->pointerInPanel[c.before]));
        for (int r = 0; r < c.before; ++r) EXPECT_FALSE(shown(lm->pointerInPanel[r]));
    }
}

TEST_F(StandingsTest, OpponentsFinishWithTheirOwnTimesAndDrawnNames) {
    enemyTimer* first = cars[0]->GetComponent<enemyTimer>();
    enemyTimer* second = cars[1]->GetComponent<enemyTimer>();
    // The clocks run side by side, so equal times could hide a mix-up between rows. The frame
    // after this lets the shifted value reach the clock's text.
    second->timeCheck += 7;  // tell their times apart
    frames(1);
    finish->enter(*cars[0]);
    seconds(1);
    finish->enter(*cars[1]);
    const std::string t1 = first->enemyTime, t2 = second->enemyTime;
    // Time passes after both have crossed; a clock that was still running would now differ from
    // the text saved above.
    seconds(2);
    EXPECT_EQ(first->enemyTime, t1);  // frozen at the line
    EXPECT_EQ(lm->timersInPanel[0]->text, t1);
    EXPECT_EQ(lm->timersInPanel[1]->text, t2);
    EXPECT_NE(t1, t2);
    for (int i = 0; i < 3; ++i)  // finished opponents stop driving; the others drive on
        EXPECT_EQ(cars[i]->GetComponent<Drovak_CarControllerV3>()->canControl, i == 2);
    for (int r = 0; r < 2; ++r) {
        EXPECT_TRUE(row(r)->text.starts_with(r == 0 ? "1st\t\t" : "2nd\t\t"));
        EXPECT_NE(std::find(kNames.begin(), kNames.end(), nameIn(r)), kNames.end()) << nameIn(r);
        EXPECT_NE(nameIn(r), "Bob");
        EXPECT_EQ(row(r)->color, eng::Color::green());
    }
    // The last name drawn is remembered as the one to avoid, so that the following opponent gets a
    // different name.
    EXPECT_EQ(finish->lastNum2, finish->num);
    EXPECT_TRUE(eng::Debug::contains("2nd Enemy: "));
    finish->enter(*bike);
    EXPECT_TRUE(row(2)->text.starts_with("3rd\t\t"));
    EXPECT_TRUE(GameConstants::isLevelComplete);
    EXPECT_FALSE(GameConstants::isLevelFail);
}

TEST_F(StandingsTest, RecordsEachRacerOnceAndIgnoresOthers) {
    eng::GameObject* stone = find("Flagman");
    // Takes away the tag, so that this object is no kind of racer to the finish line.
    stone->tag = "Untagged";
    finish->enter(*stone);
    EXPECT_EQ(finish->count, 0);
    finish->enter(*bike);
    finish->enter(*cars[0]);
    std::string opponentRow = row(1)->text;
    // The player's bike crossing again must neither move nor take the opponent's row.
    finish->enter(*bike);
    finish->enter(*cars[0]);
    EXPECT_EQ(finish->count, 2);
    EXPECT_EQ(row(1)->text, opponentRow);
    EXPECT_FALSE(shown(lm->pointerInPanel[1]));
    EXPECT_FALSE(GameConstants::isLevelFail);
    // A tagged part of a racer (the rider on the bike) is that racer, not a new one.
    eng::GameObject& rider = engine.activeScene().CreateGameObject("Rider", &bike->transform());
    rider.tag = "Player";
    finish->enter(rider);
    EXPECT_EQ(finish->count, 2);
    // Five racers fill the list; nobody further is recorded.
    for (int i = 1; i < 6; ++i) finish->enter(*cars[i]);
    EXPECT_EQ(finish->count, 5);
    EXPECT_FALSE(PlayerCheckPoints::myContain(finish->EnteredPlayers, cars[5]));
    EXPECT_FALSE(PlayerCheckPoints::myContain(finish->EnteredPlayers, nullptr));
    EXPECT_TRUE(PlayerCheckPoints::myContain(finish->EnteredPlayers, cars[3]));
}

// A random draw can't be checked by a single value, so many draws are tested against the rules:
// within 0 to 4, never 1, and never the same index twice in a row.
TEST_F(StandingsTest, NameDrawNeverGivesIndexOneOrItsPreviousDraw) {
    int seen[5] = {};
    int previous = finish->num;
    for (int i = 0; i < 2000; ++i) {
        finish->getName();
        ASSERT_NE(finish->num, previous);
        ASSERT_GE(finish->num, 0);
        ASSERT_LT(finish->num, 5);
        ++seen[finish->num];
        previous = finish->num;
    }
    EXPECT_EQ(seen[1], 0);
    for (int i : {0, 2, 3, 4}) EXPECT_GT(seen[i], 0) << "index " << i;
    // Excludes index 3 by hand, as if an opponent had just taken it. Drawing alone doesn't change
    // this value, so 3 has to stay out for the whole loop, leaving 0, 2 and 4.
    finish->lastNum2 = 3;
    for (int i = 0; i < 500; ++i) {
        finish->getName();
        ASSERT_NE(finish->num, 3);
        ASSERT_NE(finish->num, 1);
    }
}

TEST_F(StandingsTest, MarkerShowsThePlayersCount) {
    marker->enter(*cars[0]);
    marker->enter(*cars[1]);
    EXPECT_EQ(lm->PostitionText->text, "");  // opponents change nothing visible
    // Two opponents have passed, so the player is third. The opponent that follows must not change
    // the text, because it shows the place the player had when passing.
    marker->enter(*bike);
    EXPECT_EQ(lm->PostitionText->text, "3rd");
    marker->enter(*cars[2]);
    EXPECT_EQ(lm->PostitionText->text, "3rd");
    EXPECT_FALSE(GameConstants::isLevelComplete || GameConstants::isLevelFail);
}

// Five of the six cars fill the marker. The player then finds no free entry and the count stays at
// 5, yet the text still has to show a place, the last one.
TEST_F(StandingsTest, FullMarkerShowsFifth) {
    for (int i = 0; i < 6; ++i) marker->enter(*cars[i]);
    EXPECT_EQ(marker->count, 5);
    marker->enter(*bike);
    EXPECT_EQ(marker->count, 5);
    EXPECT_EQ(lm->PostitionText->text, "5th");
}

}  // namespace
