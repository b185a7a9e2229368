#pragma once
/// A grid of land nodes onto which stretches of road stamp themselves: per node the distance to the
/// nearest stretch within `reach` (infinite beyond) and the sums that give the road's smoothed height
/// there. Each stretch adds to its nodes in the order the stretches come, so the sums do not depend on
/// how a stretch walks its nodes.
#include <cstddef>
#include <vector>

#include "platform/math/Vector3.hpp"

class RoadStamp {
public:
    /// Nodes at origin + (column, 0, row) * cell; only x and z of the origin count.
    RoadStamp(int columns, int rows, float cell, eng::Vector3 origin, float reach);

    /// Stamps the stretch from a (road height ha) to b (hb) onto every node within reach of it.
    void add(eng::Vector3 a, float ha, eng::Vector3 b, float hb);
    /// Turns the squared distances kept while stamping into distances; call once, after the last stretch.
    void finish();

    float reach() const { return reach_; }
    /// Per node (row * columns + column): metres to the nearest stretch (squared before finish), and
    /// the weighted sum of the stretches' heights with the sum of their weights.
    const std::vector<float>& distance() const { return distance_; }
    const std::vector<float>& height() const { return height_; }
    const std::vector<float>& weight() const { return weight_; }

private:
    int columns_, rows_;
    float cell_;
    eng::Vector3 origin_;
    float reach_;
    std::vector<float> xs_;  // each column's x, as the node positions are everywhere else
    std::vector<float> distance_, height_, weight_;
};
