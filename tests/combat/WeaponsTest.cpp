#include "CombatFixture.hpp"

#include "combat/Grenade.hpp"
#include "platform/core/Handle.hpp"
#include "combat/UserHealth.hpp"
#include "platform/media/LineRenderer.hpp"
#include "platform/physics/SphereCollider.hpp"

namespace {

// The player's gun behind an opponent: shots, health bars, knock-outs, the kill counter and the place.
class WeaponsTest : public CombatFixture {
protected:
    MuzzleFire* playerGun = nullptr;
    Opponent a, b;

    void SetUp() override {
        CombatFixture::SetUp();
        build = [this](eng::Scene& s) {
            playerGun = &gun(s, *player, {0, -0.3f, 1.5f});  // 0.7 m up: low crates and cars alike
            a = opponent(s, "Yuki", {0, 1, 12});
            b = opponent(s, "Bram", {30, 1, 0});
        };
        start();
        playerGun->shouldShow = true;
    }
    /// Shots until the gun has fired `n` more.
    void shots(int n) {
        const int target = playerGun->shots() + n;
        for (int i = 0; i < 600 && playerGun->shots() < target; ++i) frames(1);
        ASSERT_EQ(playerGun->shots(), target);
    }
};

TEST_F(WeaponsTest, OneShotPerCycleTenHitsKnockOutAndTheKillCounts) {
    shots(1);
    EXPECT_FLOAT_EQ(a.bar->value(), 90);
    EXPECT_TRUE(a.zone->healthCanvas->activeSelf());  // the bar shows on the first hit
    EXPECT_TRUE(eng::Debug::contains("EnemyHealth : 90"));
    // One shot per show-hide cycle of 2 × 0.5 s, whatever the shorter fire rate.
    const double t0 = eng::Time::timeAsDouble();
    shots(8);
    EXPECT_NEAR(eng::Time::timeAsDouble() - t0, 8.0, 0.3);  // each half waits whole frames
    EXPECT_FLOAT_EQ(a.bar->value(), 10);
    EXPECT_TRUE(a.car->activeSelf());
    gpm->PositionInt = 3;
    a.gun->shouldShow = true;
    shots(1);  // the tenth hit takes the bar to 0
    EXPECT_FALSE(a.car->activeSelf());
    EXPECT_FALSE(a.gun->shouldShow);
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
    EXPECT_EQ(lm->killText->text, "1/ 4");
    EXPECT_EQ(gpm->PositionInt, 2);
    EXPECT_EQ(lm->PostitionText->text, "2ND");
    // The wreck stays in the world where the car was, and is gone 3 s later.
    eng::GameObject* wreck = a.zone->enemyDummy;
    EXPECT_TRUE(wreck->activeInHierarchy());
    EXPECT_EQ(wreck->transform().parent(), nullptr);
    eng::Handle<eng::GameObject> held(wreck);
    seconds(3.2);
    EXPECT_FALSE(held);
}

TEST_F(WeaponsTest, KillsByPlace) {
    // Place before the kill → place after and the position text (unchanged where the place is 1 or past 4).
    struct Case {
        int before, after;
        std::string text;
    };
    for (const Case& c : {Case{1, 1, "was"}, Case{5, 4, "4TH"}, Case{6, 5, "was"}, Case{4, 3, "3RD"}, Case{2, 1, "1ST"}}) {
        SCOPED_TRACE(c.before);
        GameConstants::enemyDeadCount = 0;
        gpm->PositionInt = c.before;
        lm->PostitionText->text = "was";
        Obstacles& fresh = make(engine.activeScene(), "Zone").AddComponent<Obstacles>();  // not yet dead
        fresh.gpm = gpm;
        fresh.enemyDeath();
        EXPECT_EQ(gpm->PositionInt, c.after);
        EXPECT_EQ(lm->PostitionText->text, c.text);
        EXPECT_EQ(GameConstants::enemyDeadCount, 1);  // the kill counts from any place
    }
}

TEST_F(WeaponsTest, AZoneDiesOnceAndHitsOnWhatHasNoHealthDoNothing) {
    a.zone->enemyDeath();
    a.zone->enemyDeath();
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
    EXPECT_EQ(lm->killText->text, "1/ 4");
    // The gun now faces a plain box tagged "Enemy" without a zone, then an untagged box: the shots push
    // them and change no count.
    eng::Scene& s = engine.activeScene();
    eng::GameObject& crate = body(s, "Crate", "Enemy", {0, 1, 8}, {1, 1, 1});
    crate.GetComponent<eng::Rigidbody>()->setIsKinematic(false);
    frames(2);
    shots(2);
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
    EXPECT_GT(crate.transform().position().z, 8.0f);  // pushed away from the shooter
}

TEST_F(WeaponsTest, ZonesArmTheirGunsForTheirTargetsOnly) {
    // The player's zone arms the gun in its weapon's children for an "Enemy" and turns the weapon at it;
    // with two opponents reported in one step, the last one wins.
    eng::Scene& s = engine.activeScene();
    eng::GameObject& mount = make(s, "Mount", player);
    MuzzleFire& g = gun(s, mount, {});
    Obstacles& zone = make(s, "Player Zone", player).AddComponent<Obstacles>();
    zone.gameObject().tag = "playerShooting";
    zone.gpm = gpm;
    zone.weapon = &mount;
    zone.OnTriggerStay(*a.car->GetComponent<eng::Collider>());
    zone.OnTriggerStay(*b.car->GetComponent<eng::Collider>());
    EXPECT_TRUE(g.shouldShow);
    eng::Vector3 aim = mount.transform().forward();
    EXPECT_GT(aim.x, 0.9f);  // at Bram, to the right
    zone.OnTriggerStay(*player->GetComponent<eng::Collider>());  // not a target of this zone
    zone.OnTriggerExit(*player->GetComponent<eng::Collider>());
    EXPECT_TRUE(g.shouldShow);
    zone.OnTriggerExit(*b.car->GetComponent<eng::Collider>());
    EXPECT_FALSE(g.shouldShow);
    EXPECT_TRUE(eng::Debug::contains("2"));
    EXPECT_EQ(mount.transform().rotation(), eng::Quaternion::identity());
    // An opponent's zone fires its own gun at the player, turning it to the player.
    a.zone->OnTriggerStay(*player->GetComponent<eng::Collider>());
    EXPECT_TRUE(a.gun->shouldShow);
    EXPECT_LT(a.gun->transform().forward().z, -0.9f);
    a.zone->OnTriggerStay(*b.car->GetComponent<eng::Collider>());
    a.zone->OnTriggerExit(*b.car->GetComponent<eng::Collider>());
    EXPECT_TRUE(a.gun->shouldShow);
}

TEST_F(WeaponsTest, RealTriggersArmTheOpponentsGunAndItsShotsCostThePlayerPips) {
    eng::Scene& s = engine.activeScene();
    eng::GameObject& hud = make(s, "Health");
    UserHealth& pips = hud.AddComponent<UserHealth>();
    eng::GameObject** slots[5] = {&pips.health1, &pips.health2, &pips.health3, &pips.health4, &pips.health5};
    for (int i = 0; i < 5; ++i) *slots[i] = &make(s, "Pip " + std::to_string(i + 1), &hud);
    playerGun->shouldShow = false;
    // Yuki's zone reaches 15 m either way of its car: the player, 12 m behind it, is inside.
    seconds(2.2);
    EXPECT_TRUE(a.gun->shouldShow);
    EXPECT_GE(a.gun->shots(), 1);
    EXPECT_EQ(GameConstants::hitCount, a.gun->shots());
    EXPECT_FALSE(pips.health5->activeSelf());
    EXPECT_TRUE(pips.health1->activeSelf());
    // Moved out of the zone, the gun stops.
    player->transform().setPosition({0, 1, -40});
    seconds(0.2);
    EXPECT_FALSE(a.gun->shouldShow);
}

TEST_F(WeaponsTest, CycleFlashAndShotLine) {
    // Firing: the flash blinks with the cycle; the shot line runs from the gun to the hit and goes 0.07 s later.
    auto* line = &playerGun->gameObject().AddComponent<eng::LineRenderer>();
    playerGun->laserLine = line;
    shots(1);
    EXPECT_TRUE(playerGun->muzzleFire->activeSelf());
    EXPECT_TRUE(line->enabled());
    ASSERT_EQ(line->positions.size(), 2u);
    EXPECT_NEAR(line->positions[1].z, 10.0f, 0.05f);  // the car's near face
    seconds(0.1);
    EXPECT_FALSE(line->enabled());
    seconds(0.5);
    EXPECT_FALSE(playerGun->muzzleFire->activeSelf());

    // Not firing: the cycle runs on without flash or shot.
    playerGun->shouldShow = false;
    const int fired = playerGun->shots();
    seconds(3);
    EXPECT_EQ(playerGun->shots(), fired);
    EXPECT_FALSE(playerGun->muzzleFire->activeSelf());

    // After game over the next show step ends the cycle for good.
    playerGun->shouldShow = true;
    GameConstants::isDead = true;
    seconds(1.1);
    EXPECT_FALSE(playerGun->IsInvoking());
    GameConstants::isDead = false;
    seconds(3);
    EXPECT_EQ(playerGun->shots(), fired);
}

// Once the player's race is over, lost or won, no gun fires again: no shot behind the result panel, no
// kill moving the place already taken at the line.
TEST_F(WeaponsTest, ALostOrAWonRaceEndsTheCycleWithoutAnotherShot) {
    for (bool* over : {&GameConstants::isDead, &GameConstants::isLevelComplete}) {
        SCOPED_TRACE(over == &GameConstants::isDead ? "lost" : "won");
        start();
        playerGun->shouldShow = true;
        shots(1);
        const int fired = playerGun->shots();
        const float health = a.bar->value();
        *over = true;
        seconds(1.1);
        EXPECT_FALSE(playerGun->IsInvoking());
        seconds(3);
        EXPECT_EQ(playerGun->shots(), fired);
        EXPECT_EQ(a.bar->value(), health);
        EXPECT_FALSE(playerGun->muzzleFire->activeSelf());
        *over = false;
    }
}

TEST_F(WeaponsTest, TorqueObjectSpinsWhileFiringAndSlowsDown) {
    eng::GameObject& barrel = make(engine.activeScene(), "Barrel", &playerGun->gameObject());
    playerGun->TorqueObject = &barrel;
    playerGun->TorqueSpeedAxis = {0, 0, 720};
    shots(1);
    EXPECT_EQ(playerGun->torque(), eng::Vector3(0, 0, 720));
    playerGun->shouldShow = false;
    seconds(2.5);  // the spin decays in the show steps that follow
    EXPECT_LT(playerGun->torque().z, 720.0f);
    EXPECT_GT(playerGun->torque().z, 0.0f);
}

TEST_F(WeaponsTest, HealthPips) {
    eng::Scene& s = engine.activeScene();
    UserHealth& pips = make(s, "Health").AddComponent<UserHealth>();
    eng::GameObject** slots[5] = {&pips.health1, &pips.health2, &pips.health3, &pips.health4, &pips.health5};
    for (int i = 0; i < 5; ++i) *slots[i] = &make(s, "Pip " + std::to_string(i + 1));
    // hitCount → the pip it hides (0: none).
    for (auto [hits, hidden] : std::vector<std::pair<int, int>>{{0, 0}, {6, 0}, {-1, 0}, {1, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}}) {
        SCOPED_TRACE(hits);
        for (int i = 0; i < 5; ++i) (*slots[i])->SetActive(true);
        GameConstants::hitCount = hits;
        pips.changeHealth();
        for (int i = 0; i < 5; ++i) EXPECT_EQ((*slots[i])->activeSelf(), i + 1 != hidden) << "pip " << i + 1;
    }
}

TEST_F(WeaponsTest, GrenadeBlastsOnceAndThrowsOnlyBodies) {
    eng::Scene& s = engine.activeScene();
    playerGun->shouldShow = false;
    eng::GameObject& crate = body(s, "Crate", "Untagged", {2, 0.5f, 0}, {1, 1, 1});  // kinematic: made dynamic
    eng::GameObject& post = make(s, "Post");
    post.transform().setPosition({-2, 0.5f, 0});
    post.AddComponent<eng::BoxCollider>().setSize({0.3f, 1, 0.3f});  // no body: unaffected
    eng::GameObject& far = body(s, "Far", "Untagged", {40, 0.5f, 0}, {1, 1, 1});
    frames(1);
    int effects = 0;
    eng::GameObject& bomb = make(s, "Grenade");
    bomb.transform().setPosition({0, 0.3f, 0});
    Grenade& g = bomb.AddComponent<Grenade>();
    g.delayTime = 0;
    g.blastForce = 20000;
    g.explosionEffect = {"Blast", [&effects](eng::GameObject&) { ++effects; }};
    eng::Handle<eng::GameObject> held(&bomb);
    frames(2);  // a fuse of 0 goes off in the grenade's first frame after its start, and the grenade is gone
    EXPECT_FALSE(held);
    EXPECT_EQ(effects, 1);
    EXPECT_FALSE(crate.GetComponent<eng::Rigidbody>()->isKinematic());
    EXPECT_TRUE(far.GetComponent<eng::Rigidbody>()->isKinematic());
    frames(2);
    EXPECT_GT(crate.transform().position().x, 2.0f);  // thrown away from the blast
    EXPECT_EQ(post.transform().position(), eng::Vector3(-2, 0.5f, 0));
}

}  // namespace
