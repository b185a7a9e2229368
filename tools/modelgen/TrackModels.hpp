#pragma once
/// What stands on and along a track: the start gate and finish arch (spanning 16 m between the posts'
/// centres, scaled across by the scene for a wider or narrower road), the checkpoint flag, the flag marshal,
/// and the scenery the track files place (trees, rocks, fences, signs, barrels, bales, tyre stacks, a shed,
/// a house). Origins are on the ground.
#include <vector>

#include "platform/render/Model.hpp"

class TrackModels {
public:
    static constexpr float kGateSpan = 16.0f;
    static std::vector<eng::Model> make();
};
