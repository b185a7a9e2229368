#pragma once
/// The rider's body in the ten outfits, "rider01" … "rider10" (riders 1, 3, 5, … the male body, 2, 4, … the
/// female one): one node per limb of data/bikes.json (Torso, Head, arms, legs), each placed where the rig
/// puts that limb, so the scene draws every node at its bone.
#include <vector>

#include "platform/render/Model.hpp"
#include "scenes/BikeLayout.hpp"

class RiderModels {
public:
    static std::vector<eng::Model> make(const BikeLayout& layout);
};
