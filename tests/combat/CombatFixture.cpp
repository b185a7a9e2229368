/*
 * Builds one armed opponent for the combat tests: a car body with its gun, trigger zone, health
 * bar and wreck, wired together so that `Obstacles` can run outside the full race scene.
 */
#include "CombatFixture.hpp"

#include "opponents/Drovak_CarControllerV3.hpp"

CombatFixture::Opponent CombatFixture::opponent(eng::Scene& s, const std::string& name, eng::Vector3 at, float health) {
    Opponent o;
    o.car = &body(s, name, "Enemy", at, {2, 1.5f, 4});
    o.car->AddComponent<Drovak_CarControllerV3>().setEnabled(false);
    o.gun = &gun(s, *o.car, {0, 1.2f, 0});
    eng::GameObject& zone = make(s, "Shooting Zone", o.car);
    zone.tag = "enemyShooting";
    auto& box = zone.AddComponent<eng::BoxCollider>();
    box.setSize({6, 4, 30});
    box.setIsTrigger(true);
    o.zone = &zone.AddComponent<Obstacles>();
    // Needs `gpm`, which the fixture's scene callback sets before it calls `build`; from there on
    // this helper may be used.
    o.zone->gpm = gpm;
    o.zone->weapon = &o.gun->gameObject();
    eng::GameObject& panel = make(s, "Health Canvas", o.car, false);
    o.bar = &make(s, "Health Bar", &panel).AddComponent<eng::Slider>();
    o.bar->maxValue = health;
    o.bar->SetValueWithoutNotify(health);
    o.zone->enemyHealthbar = o.bar;
    o.zone->healthCanvas = &panel;
    o.zone->enemyDummy = &make(s, "Wreck", o.car, false);
    return o;
}
