#pragma once
/// The ordered waypoints of one track: every active transform below this object, in hierarchy order
/// (a parent before its children), brought up to date every frame. The last manager created is the current one.
#include <cstdint>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/Vector3.hpp"

class WaypointsManager : public eng::Component {
public:
    static inline WaypointsManager* instance = nullptr;  ///< the current track's manager
    std::vector<eng::Transform*> waypoints;              ///< the track's waypoints in order
    float roadWidth = 0;  ///< m edge to edge of the road the waypoints run down the middle of (0: not known)
    std::vector<eng::Vector3> kickers;  ///< the lips of the road's jumps, where a bike leaves the ground

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    /// Refills `waypoints` from the active objects below this one.
    void ResetWaypoints();

private:
    void collect(eng::Transform& parent);
    // The hierarchy's generation when the list was last gathered: while it reads the same, no object
    // anywhere has gained or lost a child or been switched on or off, so the list still holds.
    std::uint64_t collectedAt_ = 0;
    bool collected_ = false;
};
