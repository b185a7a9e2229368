/*
 * Checks what happens when racers enter checkpoints and deadly zones, and when a probe on the bike
 * finds ground below it. Each scene is put together by the `extra` hook, which has to be set
 * before startRace; the pointers it fills in are used afterwards. Entries are made by calling
 * enter directly, so no body has to be driven into a volume, while delays and the probe are tested
 * by letting time or frames run.
 */
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "race/PlayerDetect.hpp"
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
        // The hook reads gpm, opponents and lm when it runs, not when it is assigned here.
        extra = [this](eng::Scene& s) {
            eng::GameObject& cp = make(s, "CheckPoint3");
            cp.tag = "CheckPoint";
            checkpoint = &cp.AddComponent<CheckPoints>();
            checkpoint->gpm = gpm;
            eng::GameObject& boom = make(s, "Cliff");
            boom.tag = "boom";
            zone = &boom.AddComponent<DestinationPoint>();
            zone->gpm = gpm;
            // Only the child carries the enemy tag while the clock sits on its parent, so a
            // checkpoint has to get from the part it met to the racer above it.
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
    // The same bike was recorded a moment ago, so the volume's tag is the only thing that can make
    // the difference.
    checkpoint->gameObject().tag = "Untagged";
    checkpoint->enter(*bike);
    EXPECT_EQ(gpm->checkPoint, nullptr);
}

TEST_F(CheckPointsTest, DeadlyZoneEndsTheRaceOnceForThePlayerOnly) {
    zone->enter(*carBody);
    EXPECT_TRUE(shown(carBody->transform().parent() ? &carBody->transform().parent()->gameObject() : nullptr));
    // Longer than the delay measured for the player below, so a late fail panel would show up.
    seconds(4);
    EXPECT_FALSE(shown(gpm->levelFailPanel));

    eng::GameObject* bike = gpm->player;
    zone->enter(*bike);
    EXPECT_FALSE(shown(bike));
    EXPECT_TRUE(bike->GetComponent<eng::Rigidbody>()->isKinematic());
    seconds(1);
    zone->enter(*bike);  // a second entry inside the delay
    // 3.4 s after the first entry the panel is still hidden, and at 3.6 s it must show. Had the
    // second entry restarted the delay, it would come a second later; had it queued another call,
    // IsInvoking would still be true at the end.
    seconds(2.4);
    EXPECT_FALSE(shown(gpm->levelFailPanel));
    seconds(0.2);
    EXPECT_TRUE(shown(gpm->levelFailPanel));
    EXPECT_EQ(eng::Time::timeScale(), 0);
    EXPECT_FALSE(zone->IsInvoking());
}

TEST_F(CheckPointsTest, ResetProbeRightsTheBikeOnlyWhenItMeetsGround) {
    struct Case {
        const char* tag;
        float groundBelow;  // metres from the probe down to the top of the block
        float range;
        bool resets;
    };
    const Case cases[] = {
        {"ground", 2, 50, true}, {"ground", 40, 50, true}, {"ground", 60, 50, false},
        {"ground", 2, 1, false}, {"Untagged", 2, 50, false}, {"box", 2, 50, false},
    };
    // A copy of the fixture's hook. Calling `extra` from inside its own replacement would recurse
    // without end.
    const auto base = extra;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.groundBelow) + " m, range " + std::to_string(c.range));
        PlayerDetect* probe = nullptr;
        extra = [&](eng::Scene& s) {
            base(s);
            eng::GameObject& block = make(s, "Block");
            block.tag = c.tag;
            // The block is 1 m high and placed by its centre, hence the extra half metre: for 2 m
            // the centre is at -2.5 and the top at -2.
            block.transform().setPosition({0, -c.groundBelow - 0.5f, 0});
            block.AddComponent<eng::BoxCollider>().setSize({20, 1, 20});
            eng::GameObject& p = make(s, "Probe");  // pointing down, as on a bike lying on its back
            p.transform().setRotation(eng::Quaternion::Euler(90, 0, 0));
            probe = &p.AddComponent<PlayerDetect>();
            probe->gpm = gpm;
            probe->Range = c.range;
        };
        startRace();
        // Keeps physics from moving the bike while the frames run.
        gpm->player->GetComponent<eng::Rigidbody>()->setIsKinematic(true);
        ASSERT_NEAR(probe->transform().forward().y, -1, 1e-4f);
        frames(2);
        // A positive rest time on the camera is taken as the sign that a reset was triggered.
        EXPECT_EQ(camera->restTime > 0, c.resets);
    }
}

}  // namespace
