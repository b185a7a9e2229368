#pragma once
/// What fights and moves beside the armed races: the enemy soldier ("soldier", origin at the hips, 0.9 m
/// above its feet, as it stands snapped to the ground) and its rifle ("rifle"), the opponents' roof gun
/// ("gun-turret") and the bike's gun ("gun-bike"), each with its origin at the mount and its muzzle 0.6 m
/// ahead along +Z where the flash shows; the grenade ("grenade", origin 0.15 m above the ground), the tram
/// ("tram", origin on the ground, 12 m long along Z), three boats ("boat-small", "boat-medium",
/// "boat-large", origin at the waterline, the scene scales them) and the burnt-out car an opponent leaves
/// when it is knocked out ("car-wreck", origin at axle height like the cars).
#include <vector>

#include "platform/render/Model.hpp"

class CombatModels {
public:
    static std::vector<eng::Model> make();
};
