#pragma once
/// The scene's skid marks: a ring of the latest strip sections, turned into one mesh whenever it changed.
#include <vector>

#include "bike/MarkSection.hpp"
#include "platform/core/Component.hpp"

namespace eng {
class MeshFilter;
}

class Skidmarks : public eng::Component {
public:
    int maxMarks = 1024;          ///< sections kept; older ones are overwritten in order
    float markWidth = 0.275f;     ///< strip width, m
    float groundOffset = 0.02f;   ///< lift above the ground, m
    float minDistance = 0.1f;     ///< kept for the designers; no step reads it
    int indexShift = 0;           ///< kept for the designers; no step reads it
    int numMarks = 0;             ///< sections ever added
    std::vector<MarkSection> skidmarks;  ///< the ring
    bool updated = false;         ///< the mesh must be rebuilt
    bool skidmake = false;        ///< wheel components have been attached

    /// Adds a section (continuing `lastIndex`, or starting a strip at -1); its index, or -1 when refused.
    int AddSkidMark(eng::Vector3 pos, eng::Vector3 normal, float intensity, int lastIndex);
    /// The mesh the marks are drawn with.
    eng::MeshFilter* meshFilter() const { return filter_; }
    /// Builds the mesh from the ring now.
    void rebuildMesh();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    void attachToWheels();
    MarkSection& section(int index) { return skidmarks[static_cast<std::size_t>(index % maxMarks)]; }
    eng::MeshFilter* filter_ = nullptr;
};
