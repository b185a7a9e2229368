#pragma once
/// A model being put together: named nodes (each with one vertex-coloured part) placed in the model.
#include <deque>
#include <string>

#include "ShapeBuilder.hpp"
#include "platform/render/Model.hpp"

class ModelSketch {
public:
    explicit ModelSketch(std::string name) { model_.name = std::move(name); }

    /// A new node at `position` under `parent` (−1: a root); shapes drawn into it are in its own space. The builder stays
    /// valid until finish().
    ShapeBuilder node(const std::string& name, eng::Vector3 position = {}, int parent = -1);
    /// The node index of the last node().
    int last() const { return static_cast<int>(model_.nodes.size()) - 1; }
    eng::Model finish();

private:
    eng::Model model_;
    std::deque<eng::ModelPart> parts_;  ///< a deque: builders keep pointing at their part
};
