/*
 * Collects nodes with one mesh part each and hands over the model without the empty parts. A
 * parent must be added before its children, and finishing comes last because it discards the parts
 * that builders draw into.
 */
#include "ModelSketch.hpp"


using eng::Matrix4;
using eng::Quaternion;
using eng::Vector3;

ShapeBuilder ModelSketch::node(const std::string& name, Vector3 position, int parent) {
    eng::ModelNode n;
    n.name = name;
    n.parent = parent;
    n.local = Matrix4::TRS(position, Quaternion::identity(), {1, 1, 1});
    model_.nodes.push_back(n);
    eng::ModelPart part;
    part.node = name;
    part.nodeIndex = last();
    Matrix4 m = n.local;
    // Each ancestor multiplies on the left, nearest first, so the result leads from the node's
    // space to the model's.
    for (int p = parent; p >= 0; p = model_.nodes[p].parent) m = model_.nodes[p].local * m;
    part.matrix = m;
    parts_.push_back(std::move(part));
    return ShapeBuilder(parts_.back());
}

eng::Model ModelSketch::finish() {
    // Nodes that were only placeholders for children carry no mesh.
    for (eng::ModelPart& p : parts_)
        if (!p.indices.empty()) model_.parts.push_back(std::move(p));
    parts_.clear();
    model_.updateBounds();
    return model_;
}
