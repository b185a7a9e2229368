#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/ModelShape.hpp"

using namespace eng;

namespace {

/// Triangles as a model file holds them after loading: every face with its own corners and normal.
struct Soup {
    std::vector<Vector3> positions, normals;
    std::vector<std::uint32_t> indices;
    /// A face whose front looks along `n`: wound so that (c − a) × (b − a) points out, as models are.
    void quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
        const auto base = static_cast<std::uint32_t>(positions.size());
        for (Vector3 p : {a, b, c, d}) {
            positions.push_back(p);
            normals.push_back(n);
        }
        const bool outward = Vector3::Dot(Vector3::Cross(c - a, b - a), n) > 0;
        if (outward) indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    /// An axis-aligned box around `centre`, `skip` faces left out (from the first), corners nudged by
    /// `jitter` per face as separately computed corners are.
    void box(Vector3 centre, Vector3 half, int skip = 0, float jitter = 0) {
        for (int axis = 0; axis < 3; ++axis)
            for (int sign = -1; sign <= 1; sign += 2) {
                if (skip > 0) {
                    --skip;
                    continue;
                }
                Vector3 n, u, v;
                n[axis] = static_cast<float>(sign);
                u[(axis + 1) % 3] = half[(axis + 1) % 3];
                v[(axis + 2) % 3] = half[(axis + 2) % 3];
                const Vector3 c = centre + Vector3{n.x * half.x, n.y * half.y, n.z * half.z};
                const Vector3 nudge = Vector3{1, 1, 1} * (jitter * static_cast<float>(axis * 2 + sign));
                quad(c - u - v + nudge, c + u - v, c + u + v + nudge, c - u + v, n);
            }
    }
};

TEST(ModelShape, OnlyClosedOutwardSurfacesHideTheirBackFaces) {
    struct Case {
        std::string what;
        Soup soup;
        bool closed;
    };
    std::vector<Case> cases;
    cases.push_back({"a box", {}, true});
    cases.back().soup.box({0, 0.5f, 0}, {1, 0.5f, 2});
    cases.push_back({"a box whose corners differ by a few micrometres, on round coordinates", {}, true});
    cases.back().soup.box({0.25f, 0.5f, 0}, {0.25f, 0.5f, 0.1f}, 0, 2e-6f);
    cases.push_back({"two boxes, one through the other", {}, true});
    cases.back().soup.box({0, 0, 0}, {1, 1, 1});
    cases.back().soup.box({0.5f, 0.5f, 0.5f}, {1, 0.2f, 0.2f});
    cases.push_back({"a box with its bottom left open", {}, false});
    cases.back().soup.box({0, 0, 0}, {1, 1, 1}, 1);
    cases.push_back({"a box and a lone sheet (a flag)", {}, false});
    cases.back().soup.box({0, 0, 0}, {1, 1, 1});
    cases.back().soup.quad({3, 0, 0}, {3, 1, 0}, {4, 1, 0}, {4, 0, 0}, {0, 0, -1});
    {
        Case inside{"a box wound inside out", {}, false};
        inside.soup.box({0, 0, 0}, {1, 1, 1});
        for (Vector3& n : inside.soup.normals) n = n * -1.0f;
        cases.push_back(inside);
    }
    {
        Case flipped{"a box with one face wound the wrong way", {}, false};
        flipped.soup.box({0, 0, 0}, {1, 1, 1});
        std::swap(flipped.soup.indices[1], flipped.soup.indices[2]);
        std::swap(flipped.soup.indices[4], flipped.soup.indices[5]);
        cases.push_back(flipped);
    }
    {
        Case broken{"a box with an index past its vertices", {}, false};
        broken.soup.box({0, 0, 0}, {1, 1, 1});
        broken.soup.indices.back() = 999;
        cases.push_back(broken);
    }
    for (const Case& c : cases)
        EXPECT_EQ(ModelShape::closedOutward(c.soup.positions, c.soup.normals, c.soup.indices), c.closed) << c.what;
}

TEST(ModelShape, MergedCopyDropsDetailFinerThanItsCellAndKeepsTheRest) {
    // A ball of 12 x 24 pieces (a wheel's worth of detail), 0.3 m across.
    Soup ball;
    const float r = 0.15f;
    auto at = [r](int ring, int seg) {
        const float lat = 3.14159265f * static_cast<float>(ring) / 12 - 1.5707963f;
        const float lon = 6.2831853f * static_cast<float>(seg) / 24;
        return Vector3{r * std::cos(lat) * std::cos(lon), r * std::sin(lat), r * std::cos(lat) * std::sin(lon)};
    };
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 24; ++j) {
            const Vector3 a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            ball.quad(a, b, c, d, ((a + c) * 0.5f).normalized());
        }
    const std::size_t full = ball.indices.size();

    // Cells far finer than the pieces change nothing.
    ModelShape::Coarse same = ModelShape::merged(ball.positions, ball.indices, 1e-4f);
    EXPECT_GE(same.indices.size(), full - 2 * 24 * 3);  // at most the slivers at the poles, which have no area
    // Cells of a few centimetres: far fewer triangles, every corner within a cell of where it was, and every
    // kept triangle on vertices of its own (so its colour and normal stay its own).
    const float cell = 0.06f;
    ModelShape::Coarse coarse = ModelShape::merged(ball.positions, ball.indices, cell);
    EXPECT_LT(coarse.indices.size(), full / 2);
    EXPECT_GT(coarse.indices.size(), 12u);  // still a body, not nothing
    ASSERT_EQ(coarse.positions.size(), ball.positions.size());
    for (std::size_t i = 0; i < ball.positions.size(); ++i)
        EXPECT_LE((coarse.positions[i] - ball.positions[i]).magnitude(), cell * std::sqrt(3.0f) + 1e-5f);
    for (std::size_t t = 0; t < coarse.indices.size(); t += 3) {
        const Vector3 a = coarse.positions[coarse.indices[t]], b = coarse.positions[coarse.indices[t + 1]],
                      c = coarse.positions[coarse.indices[t + 2]];
        EXPECT_GT(Vector3::Cross(b - a, c - a).magnitude(), 0.0f) << "a kept triangle has no area";
    }
}

}  // namespace
