/*
 * Collects skid sections in a fixed ring and turns them into one mesh of quads. Sections are
 * numbered by a count that keeps growing, and the number modulo the ring size gives the slot, so
 * new ones overwrite the oldest. Adding a section only sets a flag; the late update then rebuilds
 * the mesh once, however many were added. The first late update also gives wheel colliders their
 * marker component.
 */
#include "bike/Skidmarks.hpp"

#include <cmath>

#include "bike/WheelSkidmarks.hpp"
#include "platform/core/Engine.hpp"
#include "platform/media/MeshFilter.hpp"
#include "platform/physics/WheelCollider.hpp"

using namespace eng;

void Skidmarks::Awake() {
    // Slots are found by index % maxMarks, so zero would divide by zero. The value must also stay
    // unchanged once the ring has been given this size.
    if (maxMarks < 1) maxMarks = 1;
    skidmarks.assign(static_cast<std::size_t>(maxMarks), MarkSection{});
    filter_ = GetComponent<MeshFilter>();
    if (!filter_) filter_ = &gameObject().AddComponent<MeshFilter>();
    if (!filter_->mesh) filter_->mesh = std::make_shared<Mesh>();
}

void Skidmarks::Start() {
    // Sections are stored in world space, so the mesh must be drawn from the world origin.
    transform().setPosition(Vector3::zero());
    transform().setRotation(Quaternion::identity());
}

int Skidmarks::AddSkidMark(Vector3 pos, Vector3 normal, float intensity, int lastIndex) {
    // The negated test refuses NaN too; a caller that passes the returned -1 back in starts a new
    // strip.
    if (!(intensity >= 0.0f) || !pos.isFinite() || !normal.isFinite() || skidmarks.empty()) return -1;
    if (intensity > 1.0f) intensity = 1.0f;
    const int index = numMarks;
    MarkSection& cur = section(index);
    cur.pos = pos + normal * groundOffset;
    cur.normal = normal;
    cur.intensity = intensity;
    cur.lastIndex = lastIndex;
    // A strip's first section keeps the slot's old edge points; they are never drawn, because the
    // next section replaces them before a quad uses them.
    if (lastIndex != -1) {
        MarkSection& last = section(lastIndex);
        Vector3 x = Vector3::Cross(cur.pos - last.pos, normal).normalized();
        cur.posl = cur.pos + x * markWidth * 0.5f;
        cur.posr = cur.pos - x * markWidth * 0.5f;
        cur.tangent = Vector4{x.x, x.y, x.z, 1.0f};
        // A strip's first section has no direction of its own until the second one arrives.
        if (last.lastIndex == -1) {
            last.tangent = cur.tangent;
            last.posl = cur.posl;
            last.posr = cur.posr;
        }
    }
    ++numMarks;
    updated = true;
    return index;
}

void Skidmarks::LateUpdate() {
    if (!skidmake) {
        attachToWheels();
        skidmake = true;
    }
    if (updated) {
        rebuildMesh();
        updated = false;
    }
}

void Skidmarks::attachToWheels() {
    for (WheelCollider* w : Object::FindObjectsOfType<WheelCollider>())
        if (!w->GetComponent<WheelSkidmarks>()) w->gameObject().AddComponent<WheelSkidmarks>();
}

void Skidmarks::rebuildMesh() {
    if (!filter_) return;
    Mesh& m = *filter_->mesh;
    m.vertices.clear();
    m.normals.clear();
    m.tangents.clear();
    m.colors.clear();
    m.uv.clear();
    m.triangles.clear();
    // Only sections whose predecessor is still in the ring form a quad.
    const int oldest = numMarks - maxMarks;
    for (const MarkSection& cur : skidmarks) {
        // With 1024 slots and 1100 sections added, the ring holds 76 to 1099 and oldest is 76, so
        // a quad needs a predecessor from 77 on. Unused slots hold -1 and drop out here.
        if (cur.lastIndex == -1 || cur.lastIndex <= oldest) continue;
        const MarkSection& last = skidmarks[static_cast<std::size_t>(cur.lastIndex % maxMarks)];
        const int base = static_cast<int>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), {last.posl, last.posr, cur.posl, cur.posr});
        m.normals.insert(m.normals.end(), {last.normal, last.normal, cur.normal, cur.normal});
        m.tangents.insert(m.tangents.end(), {last.tangent, last.tangent, cur.tangent, cur.tangent});
        const Color a{0, 0, 0, last.intensity}, b{0, 0, 0, cur.intensity};
        m.colors.insert(m.colors.end(), {a, a, b, b});
        m.uv.insert(m.uv.end(), {Vector2{0, 0}, Vector2{1, 0}, Vector2{0, 1}, Vector2{1, 1}});
        // The two triangles share the edge between corners 1 and 2; base skips the corners of
        // earlier quads.
        m.triangles.insert(m.triangles.end(), {base, base + 2, base + 1, base + 2, base + 3, base + 1});
    }
    ++m.version;
}
