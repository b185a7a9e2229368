/*
 * Turns the race clock into a pose by blending the two recorded samples around it, once at start
 * and again in each LateUpdate; nothing carries over between frames.
 */
#include "replay/GhostRider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/math/Quaternion.hpp"

GhostSample GhostRider::at(const std::vector<GhostSample>& path, double t) {
    if (path.empty()) return {};
    const double f = std::max(0.0, t) * ReplayFile::kGhostRate;
    const std::size_t i = static_cast<std::size_t>(f);
    // From the last sample on, the run holds there, which keeps path[i + 1] below in range. Before
    // that, f = 2.25 blends a quarter of the way from sample 2 to 3.
    if (i + 1 >= path.size()) return path.back();
    const float k = static_cast<float>(f - static_cast<double>(i));
    const GhostSample &a = path[i], &b = path[i + 1];
    return {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k,
            eng::Mathf::LerpAngle(a.heading, b.heading, k)};
}

void GhostRider::Start() { place(); }

void GhostRider::LateUpdate() { place(); }

void GhostRider::place() {
    GhostSample s = at(path, eng::Time::timeSinceLevelLoad());
    transform().setPosition({s.x, s.y, s.z});
    transform().setRotation(eng::Quaternion::Euler(0, s.heading, 0));
}
