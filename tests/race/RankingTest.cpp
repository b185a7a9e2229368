#include "race/PlayerCheckPoints.hpp"
#include "race/PosDown.hpp"
#include "race/PosUp.hpp"
#include "race/RankManager.hpp"
#include "race/TrackPoint.hpp"
#include "race/WaypointsManager.hpp"
#include "RaceFixture.hpp"

namespace {

class RankingTest : public RaceFixture {
protected:
    WaypointsManager* track = nullptr;
    RankManager* ranks = nullptr;
    std::vector<eng::Text*> lines;
    std::vector<eng::Vector3> path = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {10, 0, 20}};

    void SetUp() override {
        RaceFixture::SetUp();
        extra = [this](eng::Scene& s) {
            eng::GameObject& t = make(s, "Waypoints");
            track = &t.AddComponent<WaypointsManager>();
            for (std::size_t i = 0; i < path.size(); ++i)
                make(s, "WP" + std::to_string(i), &t).transform().setPosition(path[i]);
            eng::GameObject& r = make(s, "Ranks");
            ranks = &r.AddComponent<RankManager>();
            ranks->gpm = gpm;
            lines.clear();
            for (int i = 0; i < 5; ++i) lines.push_back(text(s, "Rank" + std::to_string(i)));
            ranks->txtRanks = lines;
        };
    }
    PlayerCheckPoints* finish = nullptr;
    /// The next race's scene also holds a finish line.
    void withFinishLine() {
        const auto course = extra;
        extra = [this, course](eng::Scene& s) {
            course(s);
            eng::GameObject& line = make(s, "FinishLine");
            line.tag = "Finish";
            finish = &line.AddComponent<PlayerCheckPoints>();
            finish->Names = {"Ann", "Bob", "Cid", "Dee", "Eve"};
        };
    }
    /// A racer with a track point at `at`.
    TrackPoint& racer(const std::string& name, eng::Vector3 at) {
        eng::GameObject& o = engine.activeScene().CreateGameObject(name);
        o.transform().setPosition(at);
        return o.AddComponent<TrackPoint>();
    }
};

TEST_F(RankingTest, WaypointsAreTheActiveObjectsBelowInHierarchyOrder) {
    extra = [this, base = extra](eng::Scene& s) {
        base(s);
        eng::GameObject& wp1 = track->transform().GetChild(1)->gameObject();
        make(s, "WP1a", &wp1);
        eng::GameObject& hidden = make(s, "Hidden", &wp1, false);
        make(s, "UnderHidden", &hidden);
    };
    startRace();
    std::vector<std::string> names;
    for (eng::Transform* w : track->waypoints) names.push_back(w->gameObject().name);
    EXPECT_EQ(names, (std::vector<std::string>{"WP0", "WP1", "WP1a", "WP2", "WP3"}));
    find("WP2")->SetActive(false);
    frames(1);
    EXPECT_EQ(track->waypoints.size(), 4u);
    EXPECT_EQ(WaypointsManager::instance, track);

    // The list is kept between frames: every kind of change below the track shows at the next frame.
    auto now = [&] {
        frames(1);
        std::vector<std::string> out;
        for (eng::Transform* w : track->waypoints) out.push_back(w->gameObject().name);
        return out;
    };
    using Names = std::vector<std::string>;
    eng::Scene& s = engine.activeScene();
    find("Hidden")->SetActive(true);  // a parent switched on brings its subtree
    EXPECT_EQ(now(), (Names{"WP0", "WP1", "WP1a", "Hidden", "UnderHidden", "WP3"}));
    find("WP1")->transform().GetChild(1)->gameObject().transform().SetParent(nullptr);  // moved out
    EXPECT_EQ(now(), (Names{"WP0", "WP1", "WP1a", "WP3"}));
    make(s, "WP4", &track->gameObject());  // made below the track
    eng::GameObject& loose = make(s, "Loose");
    EXPECT_EQ(now(), (Names{"WP0", "WP1", "WP1a", "WP3", "WP4"}));
    loose.transform().SetParent(&find("WP0")->transform());  // moved in
    eng::Object::Destroy(find("WP1a"));  // gone at the end of the frame
    frames(1);
    EXPECT_EQ(now(), (Names{"WP0", "Loose", "WP1", "WP3", "WP4"}));
    find("WP2")->SetActive(true);
    EXPECT_EQ(now(), (Names{"WP0", "Loose", "WP1", "WP2", "WP3", "WP4"}));
}

TEST_F(RankingTest, TrackPointAdvancesOneWaypointPerFrame) {
    startRace();
    TrackPoint& tp = racer("Rider7", {1, 0, 5});
    frames(1);
    EXPECT_EQ(tp.trackPoint->name, "TrackPoint_Rider7");
    EXPECT_EQ(tp.activeWaypointIndex, 0);
    EXPECT_NEAR(tp.trackPoint->transform().position().x, 0, 1e-4f);  // projected onto the segment
    EXPECT_NEAR(tp.distanceToEndPoint, 5, 1e-4f);

    // Far beyond its segment: clamped to the segment's end, one waypoint per frame.
    tp.transform().setPosition({0, 0, 25});
    frames(1);
    EXPECT_EQ(tp.activeWaypointIndex, 1);
    EXPECT_NEAR(tp.distanceToEndPoint, 0, 1e-4f);
    EXPECT_EQ(ranks->players.front().second.activeWaypointIndex, 1);
    EXPECT_NEAR(ranks->players.front().second.distanceToWaypoint, 0, 1e-4f);  // measured on the old segment
    frames(1);
    EXPECT_EQ(tp.activeWaypointIndex, 2);
    // On the last waypoint the segment has no length and the index stays.
    tp.transform().setPosition({30, 0, 20});
    frames(3);
    EXPECT_EQ(tp.activeWaypointIndex, 3);
    EXPECT_NEAR(tp.distanceToEndPoint, 0, 1e-4f);
    EXPECT_NEAR(tp.trackPoint->transform().position().x, 10, 1e-4f);
}

TEST_F(RankingTest, TrackPointStepsBackWhereTheTrackTurnsBack) {
    path = {{0, 0, 0}, {0, 0, 10}, {0, 0, 0}};
    startRace();
    TrackPoint& tp = racer("Rider", {0, 0, 12});
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        frames(1);
        seen.push_back(tp.activeWaypointIndex);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 0}));
    // More than 0.1 along the new segment: it stays.
    frames(1);
    ASSERT_EQ(tp.activeWaypointIndex, 1);
    tp.transform().setPosition({0, 0, 9});
    frames(3);
    EXPECT_EQ(tp.activeWaypointIndex, 1);

    // Behind the first waypoint nothing moves back below 0.
    TrackPoint& late = racer("Late", {0, 0, -5});
    frames(3);
    EXPECT_EQ(late.activeWaypointIndex, 0);
}

TEST_F(RankingTest, ARacerCuttingTheInsideOfABendStillMovesOn) {
    startRace();
    // Turns right at (0, 0, 20) without ever reaching it, then rides along the next segment.
    TrackPoint& tp = racer("Cutter", {0, 0, 12});
    frames(2);
    EXPECT_EQ(tp.activeWaypointIndex, 1);
    tp.transform().setPosition({1.5f, 0, 17});  // on the inside, 3 m short of the corner
    frames(1);
    EXPECT_EQ(tp.activeWaypointIndex, 1);       // still nearer its own segment
    tp.transform().setPosition({6, 0, 19});
    frames(1);
    EXPECT_EQ(tp.activeWaypointIndex, 2);
    EXPECT_NEAR(tp.distanceToEndPoint, 1, 1e-3f);  // measured on the old segment: its projection at z = 19
    frames(1);
    EXPECT_NEAR(tp.distanceToEndPoint, 4, 1e-3f);  // on the new one: 4 m to its end at x = 10
}

TEST_F(RankingTest, RanksBySegmentThenDistance) {
    eng::PlayerPrefs::SetString(GameConstants::playerName, "Me");
    startRace();
    ranks->SetRank({"A", 2, 5.0f});
    ranks->SetRank({"B", 2, 1.0f});  // same segment, nearer its end: ahead
    ranks->SetRank({"C", 3, 9.0f});  // one segment further: ahead whatever the distance
    ranks->SetRank({"D", 2, 5.0f});  // equal to A: after A, who reported first
    ranks->SetRank({"Player", 1, 0.5f});
    EXPECT_EQ(lines[0]->text, "1 - C");
    EXPECT_EQ(lines[1]->text, "2 - B");
    EXPECT_EQ(lines[2]->text, "3 - A");
    EXPECT_EQ(lines[3]->text, "4 - D");
    EXPECT_EQ(lines[4]->text, "5 - Me");
    EXPECT_EQ(gpm->RacePositionText->text, "POS : 5 / 5");
    // A newer report replaces the older; other racers' reports leave the HUD text alone.
    ranks->SetRank({"Player", 3, 9.5f});
    EXPECT_EQ(gpm->RacePositionText->text, "POS : 2 / 5");
    EXPECT_EQ(lines[1]->text, "2 - Me");
    ranks->SetRank({"A", 4, 1.0f});
    EXPECT_EQ(lines[2]->text, "3 - Me");
    EXPECT_EQ(gpm->RacePositionText->text, "POS : 2 / 5");
    EXPECT_EQ(ranks->players.size(), 5u);
    EXPECT_EQ(Player({"Player", 3, 0}).ToString(), "3__Player");

    // With the order unchanged: a line written over from outside is put back at the next report, a new
    // stored name shows, and the position text follows the player only.
    lines[0]->text = "junk";
    gpm->RacePositionText->text = "junk";
    ranks->SetRank({"B", 2, 1.0f});
    EXPECT_EQ(lines[0]->text, "1 - A");
    EXPECT_EQ(gpm->RacePositionText->text, "junk");
    eng::PlayerPrefs::SetString(GameConstants::playerName, "Neo");
    ranks->SetRank({"Player", 3, 9.5f});
    EXPECT_EQ(lines[2]->text, "3 - Neo");
    EXPECT_EQ(gpm->RacePositionText->text, "POS : 3 / 5");

    // A list cleared from outside starts afresh: the leader's line follows the new first entry.
    ranks->players.clear();
    ranks->SetRank({"E", 1, 1.0f});
    EXPECT_EQ(lines[0]->text, "1 - E");
}

// Once the player is over the line, the HUD holds the place finished in: the opponents riding on behind the
// result panel (or all standing at the last waypoint, where the first to report ranks first) change neither
// the position text nor the rank list, though the ranking goes on taking their reports.
TEST_F(RankingTest, ThePositionHoldsThePlaceThePlayerFinishedIn) {
    eng::PlayerPrefs::SetString(GameConstants::playerName, "Me");
    withFinishLine();
    startRace();
    ASSERT_TRUE(finish);
    eng::GameObject& player = engine.activeScene().CreateGameObject("Player");
    player.tag = "Player";
    ranks->SetRank({"A", 2, 4.0f});
    ranks->SetRank({"Player", 2, 3.0f});
    ASSERT_EQ(gpm->RacePositionText->text, "POS : 1 / 5");
    finish->enter(player);  // first over the line
    EXPECT_EQ(gpm->RacePositionText->text, "POS : 1 / 5");
    const std::vector<std::string> atTheLine = {lines[0]->text, lines[1]->text};

    ranks->SetRank({"A", 3, 0.0f});  // rides on to the last waypoint
    ranks->SetRank({"Player", 3, 0.0f});
    ranks->SetRank({"B", 3, 0.0f});
    EXPECT_EQ(gpm->RacePositionText->text, "POS : 1 / 5");
    EXPECT_EQ(lines[0]->text, atTheLine[0]);
    EXPECT_EQ(lines[1]->text, atTheLine[1]);
    EXPECT_EQ(lines[2]->text, "");
    ASSERT_EQ(ranks->players.size(), 3u);
    EXPECT_EQ(ranks->players[0].second.activeWaypointIndex, 3) << "the ranking still takes reports";
}

TEST_F(RankingTest, ThePositionAtTheFinishIsTheFinishingPlace) {
    // Ranked ahead on the waypoints but fourth over the line (three opponents finished first): the HUD shows
    // the place of the finish, not the ranking's.
    withFinishLine();
    startRace();
    ASSERT_TRUE(finish);
    for (int i = 0; i < 3; ++i) {
        eng::GameObject& car = engine.activeScene().CreateGameObject("Car" + std::to_string(i));
        car.tag = "Enemy";
        finish->enter(car);
        ranks->SetRank({car.name, 1, 1.0f});
    }
    eng::GameObject& player = engine.activeScene().CreateGameObject("Player");
    player.tag = "Player";
    ranks->SetRank({"Player", 3, 0.0f});
    EXPECT_EQ(gpm->RacePositionText->text, "POS : 1 / 5");
    finish->enter(player);
    EXPECT_EQ(gpm->RacePositionText->text, "POS : 4 / 5");
    ranks->SetRank({"Player", 3, 0.0f});
    EXPECT_EQ(gpm->RacePositionText->text, "POS : 4 / 5");
}

TEST_F(RankingTest, PlayerLineWithoutStoredNameAndSharedNames) {
    startRace();
    racer("Twin", {0, 0, 2});
    racer("Twin", {0, 0, 8});
    racer("Player", {0, 0, 5});
    frames(1);
    EXPECT_EQ(ranks->players.size(), 2u);  // the twins share one entry, the latest report counts
    EXPECT_EQ(ranks->players[0].second.distanceToWaypoint, 2);
    EXPECT_EQ(lines[0]->text, "1 - Twin");
    EXPECT_EQ(lines[1]->text, "2 - ");  // nothing stored: the place number only
    EXPECT_EQ(gpm->RacePositionText->text, "POS : 2 / 5");
}

TEST_F(RankingTest, OvertakeTriggersMoveThePlaceByOne) {
    PosUp* up = nullptr;
    PosDown* down = nullptr;
    eng::Text* dialog = nullptr;
    eng::GameObject* box = nullptr;
    extra = [&](eng::Scene& s) {
        dialog = text(s, "PlaceDialog");
        up = &make(s, "PosUp").AddComponent<PosUp>();
        down = &make(s, "PosDown", nullptr, false).AddComponent<PosDown>();
        up->otherCollider = &down->gameObject();
        down->otherCollider = &up->gameObject();
        up->Dialog = down->Dialog = dialog;
        up->gpm = gpm;
        box = &make(s, "Box");
        box->tag = "box";
        gpm->PositionInt = 3;
    };
    startRace();
    up->leave(*box);
    EXPECT_EQ(gpm->PositionInt, 4);
    EXPECT_EQ(dialog->text, "4TH");
    EXPECT_FALSE(shown(&up->gameObject()));
    EXPECT_TRUE(shown(&down->gameObject()));
    frames(1);  // the partner finds the race controller at its start
    down->leave(*box);
    down->gameObject().SetActive(true);
    down->leave(*box);
    EXPECT_EQ(gpm->PositionInt, 2);
    EXPECT_EQ(dialog->text, "2ND");

    eng::GameObject* other = find("Flagman");
    up->gameObject().SetActive(true);
    up->leave(*other);
    EXPECT_EQ(gpm->PositionInt, 2);

    // Outside 1..7 the text keeps its previous value.
    gpm->PositionInt = 1;
    down->gameObject().SetActive(true);
    down->leave(*box);
    EXPECT_EQ(gpm->PositionInt, 0);
    EXPECT_EQ(dialog->text, "2ND");
    gpm->PositionInt = 7;
    up->gameObject().SetActive(true);
    up->leave(*box);
    EXPECT_EQ(gpm->PositionInt, 8);
    EXPECT_EQ(dialog->text, "2ND");

    // Once the level is complete the pair neither counts nor swaps.
    GameConstants::isLevelComplete = true;
    up->gameObject().SetActive(true);
    up->leave(*box);
    EXPECT_EQ(gpm->PositionInt, 8);
    EXPECT_TRUE(shown(&up->gameObject()));
    EXPECT_EQ(OvertakeTrigger::placeText(1), "1ST");
    EXPECT_EQ(OvertakeTrigger::placeText(3), "3RD");
    EXPECT_EQ(OvertakeTrigger::placeText(7), "7TH");
}

}  // namespace
