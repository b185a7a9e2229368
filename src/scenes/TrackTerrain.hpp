#pragma once
/// The land of a track as a grid of heights: it follows the road's height close to the road (a little
/// below it, so the road surface always lies on top), rises gently away from it into rolling hills,
/// dips into the deadly ponds, holds the bowls of the lakes and climbs at the world's edge.
#include <vector>

#include "platform/math/Vector3.hpp"

class RoadStamp;
class TrackData;
class TrackRoad;

class TrackTerrain {
public:
    /// A lake's bowl dug into the land: water of `radius` metres round `centre` (its height is ignored)
    /// stands on a flat floor `depth` metres down, inside a low shore that the land climbs out of.
    struct Basin {
        eng::Vector3 centre;
        float radius = 0;
        float depth = 0;
    };

    TrackTerrain(const TrackData& data, const TrackRoad& road, const std::vector<Basin>& basins = {});

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    float cell() const { return cell_; }
    /// World position of the first sample; columns run along +X, rows along +Z.
    eng::Vector3 origin() const { return origin_; }
    float sizeX() const { return cell_ * static_cast<float>(columns_ - 1); }
    float sizeZ() const { return cell_ * static_cast<float>(rows_ - 1); }
    /// heights[row * columns + column], metres.
    const std::vector<float>& heights() const { return heights_; }
    float sample(int column, int row) const { return heights_[static_cast<std::size_t>(row) * columns_ + column]; }
    /// Land height under a world point, bilinear over its cell; clamped to the grid's edge outside it.
    float heightAt(float x, float z) const;
    float minHeight() const { return minH_; }
    float maxHeight() const { return maxH_; }

private:
    /// Coarse grids of the distance to the road and of the land's far-field height, for places the exact
    /// query would not reach.
    struct Coarse {
        int columns = 0, rows = 0;
        float cell = 0;
        std::vector<float> distance, base;
        /// Where a coordinate falls along one axis of the grid: the cell's first node and the fraction
        /// across it, clamped to the grid.
        struct Span {
            int node = 0;
            float t = 0;
        };
        static Span span(float p, float origin, float cell, int count);
        /// Both grids' values at a place given as its spans along X and Z, bilinear.
        void at(Span x, Span z, float& distance, float& height) const;
    };
    void buildCoarse(const TrackData& data, const TrackRoad& road);
    RoadStamp stampRoad(const TrackRoad& road, float reach) const;
    /// `farD` and `base` are the coarse grids' values at the node, `edge` its distance to the nearest edge
    /// of the land and `hill` the hills' noise there, -1..1.
    float landHeight(const TrackData& data, const RoadStamp& stamp, std::size_t node, float farD, float base, float edge,
                     float hill) const;
    /// Where each column falls in the hills' lattice: its lattice cell and the eased fraction across it.
    struct HillColumns {
        std::vector<int> cell;
        std::vector<float> t;
    };
    HillColumns hillColumns(float size) const;
    /// The hills' noise at every node of the row at `z`.
    void hillRow(float z, float size, int seed, const HillColumns& columns, std::vector<float>& out) const;
    float borderRise(const TrackData& data, float edge) const;
    void digPonds(const TrackData& data, const TrackRoad& road);
    void digBasin(const Basin& b);

    int columns_ = 0, rows_ = 0;
    float cell_ = 0;
    eng::Vector3 origin_;
    std::vector<float> heights_;
    float minH_ = 0, maxH_ = 0;
    Coarse coarse_;
    float carve_ = 0;  // metres from the road centre within which the land lies a full depth below the road
};
