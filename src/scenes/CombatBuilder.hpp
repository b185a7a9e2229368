#pragma once
/// Puts the fights into the race scene as a designer would: guns and shooting zones on the player's
/// bikes and on the opponents (with their health bars and wrecks) when the level is armed, the health
/// pips on the HUD, and beside each track what its file's "combat" section places there: soldiers on
/// patrol, traffic lanes, tram lines, grenades and a lake of boats.
#include <vector>

#include "scenes/CombatSettings.hpp"

namespace eng {
class GameObject;
class Scene;
}  // namespace eng
class GamePlayManager;
class respawnerScript;
struct TrackObjects;

class CombatBuilder {
public:
    /// What one track got, for tests and runners to reach.
    struct TrackMade {
        std::vector<eng::GameObject*> soldiers, vehicles, trams, grenades;
        std::vector<respawnerScript*> spawners;
        std::vector<eng::GameObject*> boatPaths, followerPaths;
    };

    CombatBuilder(eng::Scene& scene, GamePlayManager& gpm, CombatSettings settings, bool armed);

    bool armed() const { return armed_; }
    /// Gun, shooting zone, health bar and wreck on an opponent car (nothing when unarmed).
    void armOpponent(eng::GameObject& car);
    /// Gun and shooting zone on a bike (nothing when unarmed).
    void armPlayer(eng::GameObject& bike);
    /// The five health pips under the main HUD (nothing when unarmed).
    void healthPips(eng::GameObject& canvas);
    /// Reads the track file's "combat" section and builds it under the track; throws eng::DataError.
    TrackMade track(const TrackObjects& track, int trackIndex);

private:
    eng::GameObject& gun(eng::GameObject& parent, const char* name, const CombatSettings::Gun& g, bool enemy);

    eng::Scene& s;
    GamePlayManager& gpm;
    CombatSettings c;
    bool armed_;
};
