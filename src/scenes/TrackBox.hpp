#pragma once
/// A box standing on the ground with a turn about the vertical axis: the shape of every trigger volume a
/// track places (finish, markers, checkpoints, brake zones, deadly zones).
#include "platform/math/Vector3.hpp"

class TrackBox {
public:
    eng::Vector3 center;  ///< the middle of the box
    float heading = 0;    ///< degrees about Y of the box's length (its local Z)
    eng::Vector3 size;    ///< across (X), height (Y) and length (Z), metres

    /// The box's length axis and across axis, level.
    eng::Vector3 forward() const;
    eng::Vector3 right() const;
    /// Whether the point lies inside the box seen from above (heights ignored).
    bool containsFlat(eng::Vector3 p) const;
    /// Whether two boxes overlap seen from above.
    bool overlapsFlat(const TrackBox& other) const;
};
