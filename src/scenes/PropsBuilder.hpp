#pragma once
/// Dresses the race scene's tracks with moving props as data/props.json places them: a swinging barrier
/// tagged "pole" across the road ahead of the start, which lifts for the player; arrow chasers before sharp
/// turns; alternating lamps at the checkpoints; a siren behind the grid; pulsing markers over the
/// checkpoints with a tumbling flare at the finish; birds circling a tower; drifting clouds; on some tracks a
/// working machine yard and a chain on breakable joints whose breaking fails the race. Props are only seen:
/// none of them touches a racer, but the barrier's trigger and the chain's links.
#include <memory>
#include <string>

#include "scenes/PropsSettings.hpp"

namespace eng {
class Color;
class GameObject;
class Scene;
struct Vector3;
}  // namespace eng
struct TrackObjects;
class TrackData;
class TrackRoad;

class PropsBuilder {
public:
    PropsBuilder(eng::Scene& scene, PropsSettings settings);

    /// The props of one track (0-based index), under a "Props" object of its root; null when the track has
    /// no geometry to place them by.
    eng::GameObject* track(const TrackObjects& t, int trackIndex);

private:
    struct Place;
    eng::GameObject& make(const std::string& name, eng::GameObject* parent, bool active = true);
    eng::GameObject& box(const std::string& name, eng::GameObject& parent, eng::Vector3 size, eng::Vector3 at,
                         const eng::Color& color);
    void barrier(const Place& p);
    void arrows(const Place& p);
    void lights(const Place& p);
    void siren(const Place& p);
    void markers(const Place& p);
    void skies(const Place& p);
    void yard(const Place& p);
    void chain(const Place& p);

    eng::Scene& s_;
    PropsSettings c_;
};
