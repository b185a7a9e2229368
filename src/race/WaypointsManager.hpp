#pragma once
/// The ordered waypoints of one track: every active transform below this object, in hierarchy order
/// (a parent before its children), rebuilt every frame. The last manager created is the current one.
#include <vector>

#include "platform/core/Component.hpp"

class WaypointsManager : public eng::Component {
public:
    static inline WaypointsManager* instance = nullptr;  ///< the current track's manager
    std::vector<eng::Transform*> waypoints;              ///< the track's waypoints in order

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    /// Refills `waypoints` from the active objects below this one.
    void ResetWaypoints();

private:
    void collect(eng::Transform& parent);
};
