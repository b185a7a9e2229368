#pragma once
/// What data/combat.json sets for the race's fights: which levels are armed, the guns on the bike, the
/// opponents and the soldiers, the shooting zones round them, health, traffic, trams, boats and grenades.
#include <set>
#include <string>
#include <string_view>

#include "platform/math/Vector3.hpp"

namespace eng {
class DataNode;
}
class MuzzleFire;

class CombatSettings {
public:
    struct Gun {
        eng::Vector3 mount;  ///< where it sits on its owner, in the owner's frame
        float interval = 0.5f, fireRate = 0.25f, weaponRange = 50, hitForce = 100, enemyAmount = 10;
        int soldierDamage = 50, headshotDamage = 100;
        void applyTo(MuzzleFire& gun) const;
    };
    struct Zone {
        eng::Vector3 center, size;  ///< a box in the owner's frame
    };
    struct Soldier {
        int health = 100;
        float solider = 10, detectionRadius = 30, zoneRadius = 20, patrolSpeed = 1.5f;
        Gun gun;
    };
    struct Traffic {
        float speed = 7;
        eng::Vector3 size, sensing;
        float laneGap = 4, spacing = 30;
        float wheelbase = 2.6f;  ///< metres between the axles that stand on the ground
    };
    struct Tram {
        float speed = 5;
        eng::Vector3 size;
        float wheelbase = 8;  ///< metres between the bogies that stand on the ground
    };
    struct Boat {
        float scale = 1, speed = 4;
        bool follow = false;  ///< steered by the path follower rather than the path mover
    };
    struct Grenade {
        float delayTime = 3, blastRadius = 5, blastForce = 700, tripAhead = 40;
    };

    std::set<int> armed[2];  ///< armed levels of mode 1 and mode 2
    Gun playerGun, opponentGun;
    eng::Vector3 playerGunSeat;  ///< where the bike's gun is drawn, in the bike's frame (it aims from its mount)
    Zone playerZone, opponentZone;
    float opponentHealth = 100;
    Soldier soldier;
    Traffic traffic;
    Tram tram;
    Boat small, medium, large;
    float lakeDepth = 2.5f;  ///< metres of water over the floor of the boats' lake
    Grenade grenade;
    int healthPips = 5;

    static constexpr const char* fileName = "combat.json";
    /// Reads data/combat.json; throws eng::DataError naming the file, the field and what was expected.
    static CombatSettings load(std::string_view file = fileName);
    static CombatSettings Parse(const eng::DataNode& root);

    /// Whether guns fire in that level of that mode.
    bool isArmed(int mode, int level) const;
};
