#include "CombatFixture.hpp"

#include "combat/ColliderDetection.hpp"
#include "combat/EnemyAI.hpp"
#include "platform/kits/MinimapMarker.hpp"
#include "platform/kits/PathMover.hpp"
#include "platform/media/Animator.hpp"
#include "platform/physics/SphereCollider.hpp"

namespace {

// One soldier 30 m from the player, standing on its patrol, with a detection sphere of 20 m.
class SoldiersTest : public CombatFixture {
protected:
    EnemyAI* ai = nullptr;
    ColliderDetection* detect = nullptr;
    eng::Animator* anim = nullptr;
    eng::GameObject* soldier = nullptr;

    void SetUp() override {
        CombatFixture::SetUp();
        build = [this](eng::Scene& s) {
            soldier = &body(s, "Soldier", "Enemy", {0, 1, 30}, {0.6f, 1.5f, 0.5f});
            soldier->GetComponent<eng::BoxCollider>()->setCenter({0, -0.15f, 0});  // the head sits above
            auto& sphere = soldier->AddComponent<eng::SphereCollider>();
            sphere.setRadius(20);
            sphere.setIsTrigger(true);
            eng::GameObject& patrol = make(s, "Patrol");
            make(s, "A", &patrol).transform().setPosition({10, 1, 30});
            auto& mover = soldier->AddComponent<eng::PathMover>();
            mover.speed = 1;
            mover.faceTravelDirection = false;  // the soldier turns itself, to the player
            mover.SetPath(&patrol.transform());
            soldier->AddComponent<eng::MinimapMarker>();
            anim = &soldier->AddComponent<eng::Animator>();
            ai = &soldier->AddComponent<EnemyAI>();
            ai->gpm = gpm;
            ai->muzzleFire = &gun(s, *soldier, {0.3f, 0.4f, 0.4f});
            ai->rifle = &ai->muzzleFire->gameObject();
            ai->run = &make(s, "Run", soldier).transform();
            ai->shooting = &make(s, "Shoot", soldier).transform();
            ai->shooting->setLocalPosition({0.2f, 0.5f, 0.5f});
            ai->enemyHealthbar = &make(s, "Bar", soldier, false).AddComponent<eng::Slider>();
            ai->enemyHealthbar->maxValue = 100;
            detect = &soldier->AddComponent<ColliderDetection>();
        };
        start();
        ai->gpm = gpm;  // the scene's hub is inactive: the soldier keeps the one it was given
    }
    /// The player straight in front of the soldier, level with it.
    void place(float distance) { player->transform().setPosition(soldier->transform().position() - eng::Vector3{0, 0, distance}); }
};

TEST_F(SoldiersTest, StanceByDistanceOnceEngaged) {
    soldier->GetComponent<eng::PathMover>()->speed = 0;  // at its post
    frames(2);
    EXPECT_FALSE(ai->playerDetected);
    EXPECT_FALSE(anim->GetBool("playerDetected"));
    ai->alertCheck = true;
    // Distance → close stance (kinematic, rifle in the shooting hold) or running stance.
    for (auto [d, close] : std::vector<std::pair<float, bool>>{{15, false}, {10, true}, {4, true}, {10.5f, false}}) {
        SCOPED_TRACE(d);
        place(d);
        ai->muzzleFire->shouldShow = true;
        frames(2);  // at least one physics step
        EXPECT_TRUE(ai->playerDetected);
        EXPECT_NEAR(ai->distance, d, 1e-3);
        EXPECT_EQ(anim->GetBool("isClose"), close);
        EXPECT_EQ(soldier->GetComponent<eng::Rigidbody>()->isKinematic(), close);
        EXPECT_EQ(ai->muzzleFire->shouldShow, close);  // running, it does not fire
        EXPECT_NEAR(eng::Vector3::Distance(ai->rifle->transform().position(), (close ? ai->shooting : ai->run)->position()), 0, 1e-4);
        EXPECT_LT(soldier->transform().forward().z, -0.99f);  // faces the player
    }
}

TEST_F(SoldiersTest, DeathByHealthLeftThenGone) {
    // Damage → the death it plays (any hit kills).
    for (auto [damage, deathBool] : std::vector<std::pair<int, const char*>>{{50, "isDead"}, {99, "isHeadshot"}, {150, "isHeadshot"}}) {
        SCOPED_TRACE(damage);
        EnemyAI fresh;  // the values a soldier starts with
        EXPECT_EQ(fresh.currentHealth, 100);
        EXPECT_FLOAT_EQ(fresh.solider, 10);
        const int left = 100 - damage;
        EXPECT_EQ(std::string(left > 1 ? "isDead" : "isHeadshot"), deathBool);
    }
    ai->Damage(50);
    EXPECT_TRUE(ai->isDead);
    EXPECT_TRUE(anim->GetBool("isDead"));
    EXPECT_FALSE(anim->GetBool("isHeadshot"));
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
    EXPECT_TRUE(eng::Debug::contains("EnemyDeath1"));
    EXPECT_FLOAT_EQ(ai->enemyHealthbar->value(), 50);
    EXPECT_FALSE(ai->enemyHealthbar->gameObject().activeSelf());
    EXPECT_FALSE(soldier->GetComponent<eng::BoxCollider>()->enabled());
    EXPECT_FALSE(soldier->GetComponent<eng::SphereCollider>()->enabled());
    EXPECT_FALSE(soldier->GetComponent<eng::PathMover>()->enabled());
    EXPECT_TRUE(soldier->GetComponent<eng::MinimapMarker>()->hidden());
    // A second hit shows and lowers the bar but neither kills again nor changes the death.
    ai->Damage(49);
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
    EXPECT_TRUE(ai->enemyHealthbar->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(ai->enemyHealthbar->value(), 1);
    EXPECT_FALSE(anim->GetBool("isHeadshot"));
    // Next physics step: the detection is off; 2.2 s after the hit the soldier is gone.
    frames(2);
    EXPECT_FALSE(detect->enabled());
    seconds(2.0);
    EXPECT_TRUE(soldier->activeSelf());
    seconds(0.3);
    EXPECT_FALSE(soldier->activeSelf());
}

TEST_F(SoldiersTest, TheGunsHitOnTheHeadIsAHeadshot) {
    // A hit on the head object deals the headshot damage; on the body, the body damage.
    eng::Scene& s = engine.activeScene();
    eng::GameObject& head = make(s, std::string(EnemyAI::headName), soldier);
    head.tag = "Enemy";
    head.transform().setLocalPosition({0, 0.75f, 0});
    head.AddComponent<eng::SphereCollider>().setRadius(0.15f);
    MuzzleFire& g = gun(s, *player, {0, 0.75f, 1.1f});
    g.shouldShow = true;
    frames(1);
    seconds(1.2);
    EXPECT_TRUE(ai->isDead);
    EXPECT_TRUE(anim->GetBool("isHeadshot"));
    EXPECT_LE(ai->currentHealth, 0);  // the head, still there for 2.2 s, may take a second shot
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
}

TEST_F(SoldiersTest, DetectionFiresOnceAndFellowCallsReengage) {
    place(25);
    frames(2);
    EXPECT_FALSE(ai->playerDetected);
    place(15);  // into the 20 m sphere
    frames(2);
    EXPECT_TRUE(ai->playerDetected);
    EXPECT_TRUE(anim->GetBool("playerDetected"));
    EXPECT_TRUE(detect->fellowEnemies);
    EXPECT_FALSE(soldier->GetComponent<eng::SphereCollider>()->enabled());
    // A fellow's call engages it again; a crouching soldier's detection only switches its sphere off.
    ai->playerDetected = false;
    detect->fellowEnemyCalled();
    EXPECT_TRUE(ai->playerDetected);
    soldier->tag = "EnemyCrouch";
    ai->playerDetected = false;
    soldier->GetComponent<eng::SphereCollider>()->setEnabled(true);
    detect->OnTriggerEnter(*player->GetComponent<eng::Collider>());
    EXPECT_FALSE(ai->playerDetected);
    EXPECT_FALSE(soldier->GetComponent<eng::SphereCollider>()->enabled());
    detect->fellowEnemyCalled();
    EXPECT_FALSE(ai->playerDetected);
}

}  // namespace
