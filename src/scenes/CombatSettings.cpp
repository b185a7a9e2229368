/*
 * Turns the combat data file into one plain settings object and answers whether a level is armed.
 * Loading passes the file's root node to Parse, which walks it section by section; small readers
 * handle the shapes that recur, such as guns, zones and boats. Numeric limits stand beside each
 * read, so values are checked while parsing and not where they are used. The result holds its own
 * values and keeps no link to the document.
 */
#include "scenes/CombatSettings.hpp"

#include "combat/MuzzleFire.hpp"
#include "platform/core/DataFile.hpp"

using eng::DataNode;

namespace {

CombatSettings::Gun readGun(const DataNode& n) {
    CombatSettings::Gun g;
    g.mount = n["mount"].vector3();
    g.interval = n.numberF("interval", 0.05, 10.0);
    g.fireRate = n.numberF("fireRate", 0.0, 10.0);
    g.weaponRange = n.numberF("weaponRange", 1.0, 500.0);
    g.hitForce = n.numberF("hitForce", 0.0, 1e6);
    g.enemyAmount = n.numberF("enemyAmount", 0.0, 1000.0);
    g.soldierDamage = n.integer("soldierDamage", 0, 1000);
    g.headshotDamage = n.integer("headshotDamage", 0, 1000);
    return g;
}

CombatSettings::Zone readZone(const DataNode& n) {
    CombatSettings::Zone z{n["center"].vector3(), n["size"].vector3()};
    // All three sides must be above zero, since a flat box encloses no space; the failure is
    // raised on the size node so that the message points there.
    if (z.size.x <= 0 || z.size.y <= 0 || z.size.z <= 0) n["size"].fail("three sizes above 0");
    return z;
}

eng::Vector3 positiveSize(const DataNode& n) {
    eng::Vector3 v = n.vector3();
    if (v.x <= 0 || v.y <= 0 || v.z <= 0) n.fail("three sizes above 0");
    return v;
}

CombatSettings::Boat readBoat(const DataNode& n) {
    // Filled by position, so the order must match the fields of Boat: scale, speed, follow.
    return {n.numberF("scale", 0.1, 10.0), n.numberF("speed", 0.1, 50.0), n["follow"].boolean()};
}

}  // namespace

// Leaves out mount, which is a place on the owner and not a property of the gun component; the
// caller has to position the gun itself.
void CombatSettings::Gun::applyTo(MuzzleFire& gun) const {
    gun.interval = interval;
    gun.fireRate = fireRate;
    gun.weaponRange = weaponRange;
    gun.hitForce = hitForce;
    gun.enemyAmount = enemyAmount;
    gun.soldierDamage = soldierDamage;
    gun.headshotDamage = headshotDamage;
}

CombatSettings CombatSettings::load(std::string_view file) { return Parse(eng::DataFile::load(file).root()); }

CombatSettings CombatSettings::Parse(const DataNode& root) {
    CombatSettings c;
    DataNode armed = root["armedLevels"];
    // Modes count from 1 but the array from 0, so mode 2 fills armed[1]. An empty list is accepted
    // and arms nothing; repeated levels collapse in the set.
    for (int mode = 1; mode <= 2; ++mode) {
        DataNode list = armed[std::to_string(mode)];
        if (!list.isArray()) list.fail("a list of level numbers from 1 to 16");
        for (const DataNode& l : list.items()) c.armed[mode - 1].insert(l.integer(1, 16));
    }
    c.playerGun = readGun(root["playerGun"]);
    c.playerGunSeat = root["playerGunSeat"].vector3(-3.0, 3.0);
    c.opponentGun = readGun(root["opponentGun"]);
    c.playerZone = readZone(root["playerZone"]);
    c.opponentZone = readZone(root["opponentZone"]);
    c.opponentHealth = root.numberF("opponentHealth", 2.0, 10000.0);
    DataNode s = root["soldier"];
    c.soldier.health = s.integer("health", 1, 10000);
    c.soldier.solider = s.numberF("solider", 0.0, 200.0);
    c.soldier.detectionRadius = s.numberF("detectionRadius", 0.5, 200.0);
    c.soldier.zoneRadius = s.numberF("zoneRadius", 0.5, 200.0);
    c.soldier.patrolSpeed = s.numberF("patrolSpeed", 0.0, 20.0);
    c.soldier.gun = readGun(s["gun"]);
    DataNode t = root["traffic"];
    c.traffic.speed = t.numberF("speed", 0.1, 50.0);
    c.traffic.size = positiveSize(t["size"]);
    c.traffic.sensing = positiveSize(t["sensing"]);
    c.traffic.laneGap = t.numberF("laneGap", 1.0, 20.0);
    c.traffic.spacing = t.numberF("spacing", 5.0, 500.0);
    // The size must be read first, because its z is the upper limit here: a vehicle 4.5 long
    // accepts a wheelbase from 0.5 to 4.5.
    c.traffic.wheelbase = t.numberF("wheelbase", 0.5, c.traffic.size.z);
    DataNode tr = root["tram"];
    c.tram.speed = tr.numberF("speed", 0.1, 50.0);
    c.tram.size = positiveSize(tr["size"]);
    c.tram.wheelbase = tr.numberF("wheelbase", 0.5, c.tram.size.z);
    DataNode b = root["boats"];
    c.small = readBoat(b["small"]);
    c.medium = readBoat(b["medium"]);
    c.large = readBoat(b["large"]);
    c.lakeDepth = b.numberF("lakeDepth", 0.5, 20.0);
    DataNode g = root["grenade"];
    c.grenade = {g.numberF("delayTime", 0.0, 60.0), g.numberF("blastRadius", 0.1, 100.0),
                 g.numberF("blastForce", 0.0, 1e6), g.numberF("tripAhead", 1.0, 500.0)};
    // Both limits are 5, so no other count is accepted.
    c.healthPips = root.integer("healthPips", 5, 5);
    return c;
}

bool CombatSettings::isArmed(int mode, int level) const {
    // The mode test must come first: it short-circuits, so mode 0 or 3 gives false without
    // indexing outside the two sets.
    return (mode == 1 || mode == 2) && armed[mode - 1].count(level) > 0;
}
