#include "platform/physics/Rigidbody.hpp"
#include "race/CheckPoints.hpp"
#include "race/DestinationPoint.hpp"
#include "RaceFixture.hpp"

namespace {

class CheckPointsTest : public RaceFixture {
protected:
    CheckPoints* checkpoint = nullptr;
    DestinationPoint* zone = nullptr;
    eng::GameObject* carBody = nullptr;  // a tagged part below an opponent that carries the clock

    void SetUp() override {
        RaceFixture::SetUp();
        extra = [this](eng::Scene& s) {
            eng::GameObject& cp = make(s, "CheckPoint3");
            cp.tag = "CheckPoint";
            checkpoint = &cp.AddComponent<CheckPoints>();
            checkpoint->gpm = gpm;
            eng::GameObject& boom = make(s, "Cliff");
            boom.tag = "boom";
            zone = &boom.AddComponent<DestinationPoint>();
            zone->gpm = gpm;
            opponents[0]->tag = "Untagged";
            carBody = &make(s, "Body", opponents[0]);
            carBody->tag = "Enemy";
            lm->players[0]->tag = "Player";
            lm->players[0]->AddComponent<eng::Rigidbody>();
        };
        startRace();
    }
};

TEST_F(CheckPointsTest, RemembersEachRacersLastCheckpoint) {
    eng::GameObject* bike = gpm->player;
    checkpoint->enter(*bike);
    EXPECT_EQ(gpm->checkPoint, &checkpoint->gameObject());
    checkpoint->enter(*carBody);
    EXPECT_EQ(opponents[0]->GetComponent<enemyTimer>()->checkPoint, &checkpoint->gameObject());

    // Anything else, or a volume not tagged as a checkpoint, records nothing.
    gpm->checkPoint = nullptr;
    eng::GameObject* prop = find("Flagman");
    checkpoint->enter(*prop);
    EXPECT_EQ(gpm->checkPoint, nullptr);
    checkpoint->gameObject().tag = "Untagged";
    checkpoint->enter(*bike);
    EXPECT_EQ(gpm->checkPoint, nullptr);
}

TEST_F(CheckPointsTest, DeadlyZoneEndsTheRaceOnceForThePlayerOnly) {
    zone->enter(*carBody);
    EXPECT_TRUE(shown(carBody->transform().parent() ? &carBody->transform().parent()->gameObject() : nullptr));
    seconds(4);
    EXPECT_FALSE(shown(gpm->levelFailPanel));

    eng::GameObject* bike = gpm->player;
    zone->enter(*bike);
    EXPECT_FALSE(shown(bike));
    EXPECT_TRUE(bike->GetComponent<eng::Rigidbody>()->isKinematic());
    seconds(1);
    zone->enter(*bike);  // a second entry inside the delay
    seconds(2.4);
    EXPECT_FALSE(shown(gpm->levelFailPanel));
    seconds(0.2);
    EXPECT_TRUE(shown(gpm->levelFailPanel));
    EXPECT_EQ(eng::Time::timeScale(), 0);
    EXPECT_FALSE(zone->IsInvoking());
}

}  // namespace
