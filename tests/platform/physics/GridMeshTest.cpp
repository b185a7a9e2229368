// The grid-indexed triangle mesh: the triangles it hands a box or a ray, and rays and bodies on a mesh road
// in the world, checked against brute force and against Bullet's own tree-indexed mesh.
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "PhysicsFixture.hpp"
#include "platform/physics/GridMeshShape.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/Physics.hpp"

using namespace eng;
using namespace eng::test;

namespace {

/// A road strip the way track meshes are made (four vertices a station: verge, road, road, verge), along a
/// curve that winds back over itself so the strip crosses and runs beside itself.
struct Strip {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    std::vector<Vector3> centres, rights, forwards;
};

Strip windingStrip(int stations = 1200, float spacing = 2.0f) {
    Strip s;
    auto centre = [](float d) {
        return Vector3{150.0f * std::sin(0.0061f * d), 2.5f * std::sin(0.031f * d),
                       110.0f * std::sin(0.0097f * d + 0.5f)};
    };
    for (int i = 0; i < stations; ++i) {
        float d = i * spacing;
        Vector3 c = centre(d), f = (centre(d + 0.5f) - centre(d - 0.5f)).normalized();
        Vector3 r = Vector3{f.z, 0, -f.x}.normalized();
        s.centres.push_back(c);
        s.rights.push_back(r);
        s.forwards.push_back(f);
        const float laterals[] = {-6, -4, 4, 6}, drops[] = {0.6f, 0, 0, 0.6f};
        for (int j = 0; j < 4; ++j) s.vertices.push_back(c + r * laterals[j] - Vector3{0, drops[j], 0});
    }
    for (int i = 0; i + 1 < stations; ++i)
        for (int j = 0; j < 3; ++j) {
            int a = i * 4 + j, b = a + 1, c = a + 4, d = c + 1;
            s.triangles.insert(s.triangles.end(), {a, b, c, c, b, d});
        }
    return s;
}

std::vector<btVector3> btVertices(const Strip& s, Vector3 scale = Vector3::one()) {
    std::vector<btVector3> out;
    for (Vector3 v : s.vertices) out.emplace_back(v.x * scale.x, v.y * scale.y, v.z * scale.z);
    return out;
}

/// Every triangle handed over, with a check that it came with its own corners.
struct TriangleLog : btTriangleCallback {
    const std::vector<btVector3>* vertices;
    const std::vector<int>* indices;
    std::vector<int> seen;
    bool wrongCorners = false, wrongPart = false;
    void processTriangle(btVector3* t, int part, int index) override {
        seen.push_back(index);
        wrongPart |= part != 0;
        for (int k = 0; k < 3; ++k)
            wrongCorners |= t[k] != (*vertices)[static_cast<std::size_t>((*indices)[static_cast<std::size_t>(3 * index + k)])];
    }
};

std::vector<int> bruteBox(const std::vector<btVector3>& v, const std::vector<int>& idx, btVector3 lo, btVector3 hi) {
    std::vector<int> out;
    for (std::size_t t = 0; t * 3 < idx.size(); ++t) {
        btVector3 a = v[idx[3 * t]], b = v[idx[3 * t + 1]], c = v[idx[3 * t + 2]];
        btVector3 tlo = a, thi = a;
        tlo.setMin(b), tlo.setMin(c), thi.setMax(b), thi.setMax(c);
        if (TestAabbAgainstAabb2(tlo, thi, lo, hi)) out.push_back(static_cast<int>(t));
    }
    return out;
}

/// Nearest crossing of segment p→q with any triangle (both faces), as a fraction of the segment, or 2.
double bruteRay(const std::vector<btVector3>& v, const std::vector<int>& idx, btVector3 p, btVector3 q,
                std::vector<int>* crossed = nullptr) {
    double best = 2.0;
    for (std::size_t t = 0; t * 3 < idx.size(); ++t) {
        auto d3 = [](btVector3 x) { return std::array<double, 3>{x.x(), x.y(), x.z()}; };
        auto a = d3(v[idx[3 * t]]), b = d3(v[idx[3 * t + 1]]), c = d3(v[idx[3 * t + 2]]), o = d3(p), e = d3(q);
        std::array<double, 3> dir{e[0] - o[0], e[1] - o[1], e[2] - o[2]}, e1{b[0] - a[0], b[1] - a[1], b[2] - a[2]},
            e2{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        auto cross = [](const std::array<double, 3>& x, const std::array<double, 3>& y) {
            return std::array<double, 3>{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
        };
        auto dot = [](const std::array<double, 3>& x, const std::array<double, 3>& y) {
            return x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
        };
        auto h = cross(dir, e2);
        double det = dot(e1, h);
        if (std::fabs(det) < 1e-12) continue;
        std::array<double, 3> s{o[0] - a[0], o[1] - a[1], o[2] - a[2]};
        double u = dot(s, h) / det;
        auto qv = cross(s, e1);
        double w = dot(dir, qv) / det, f = dot(e2, qv) / det;
        if (u < 0 || w < 0 || u + w > 1 || f < 0 || f > 1) continue;
        best = std::min(best, f);
        if (crossed) crossed->push_back(static_cast<int>(t));
    }
    return best;
}

/// A ray callback that either keeps every hit (no hit ever shortens the ray) or only the nearest one.
struct RayRecorder : btTriangleRaycastCallback {
    RayRecorder(const btVector3& from, const btVector3& to, bool nearestOnly, unsigned flags = 0)
        : btTriangleRaycastCallback(from, to, flags), nearestOnly(nearestOnly) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int index) override {
        hits.push_back(index);
        wrongPart |= part != 0;
        if (fraction < nearest) nearest = fraction, nearestNormal = normal, nearestIndex = index;
        return nearestOnly ? fraction : m_hitFraction;
    }
    bool nearestOnly, wrongPart = false;
    std::vector<int> hits;
    btScalar nearest = 2;
    btVector3 nearestNormal{0, 0, 0};
    int nearestIndex = -1;
};

/// Bullet's own triangle ray test handed every triangle of the mesh: every hit it finds.
RayRecorder bulletsHits(const std::vector<btVector3>& v, const std::vector<int>& idx, btVector3 p, btVector3 q,
                        unsigned flags) {
    RayRecorder all(p, q, false, flags);
    for (std::size_t t = 0; t * 3 < idx.size(); ++t) {
        btVector3 corners[3] = {v[idx[3 * t]], v[idx[3 * t + 1]], v[idx[3 * t + 2]]};
        all.processTriangle(corners, 0, static_cast<int>(t));
    }
    return all;
}

bool hasDuplicates(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return std::adjacent_find(v.begin(), v.end()) != v.end();
}

}  // namespace

TEST(GridMeshShapeTest, BoxQueriesGiveExactlyTheTrianglesABruteForceTestGives) {
    Strip strip = windingStrip();
    std::vector<btVector3> v = btVertices(strip);
    GridMeshShape shape(v, strip.triangles);
    ASSERT_GT(shape.cellsX() * shape.cellsZ(), 100);  // a real grid, not one cell

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    auto query = [&](btVector3 lo, btVector3 hi) {
        TriangleLog r;
        r.vertices = &v;
        r.indices = &strip.triangles;
        shape.processAllTriangles(&r, lo, hi);
        EXPECT_FALSE(r.wrongCorners);
        EXPECT_FALSE(r.wrongPart);
        EXPECT_FALSE(hasDuplicates(r.seen));
        std::sort(r.seen.begin(), r.seen.end());
        EXPECT_EQ(r.seen, bruteBox(v, strip.triangles, lo, hi));
        return r.seen.size();
    };
    std::size_t met = 0;
    for (int i = 0; i < 400; ++i) {
        // Mostly boxes around a point of the road (a car, a wheel's ray, a sweep), some anywhere, of every size
        // from a sliver to a stretch of several cells; some sit high above or below the road.
        Vector3 at = strip.vertices[static_cast<std::size_t>(u(rng) * (strip.vertices.size() - 1))];
        if (i % 5 == 0) at = {u(rng) * 320 - 160, u(rng) * 10 - 5, u(rng) * 240 - 120};
        float half = i % 3 == 0 ? u(rng) * 40.0f : u(rng) * 3.0f;
        float up = i % 7 == 0 ? 20.0f * (u(rng) - 0.5f) : 0.0f;
        btVector3 c(at.x + u(rng) - 0.5f, at.y + up, at.z + u(rng) - 0.5f);
        btVector3 h(half * u(rng) + 0.01f, u(rng) * 2.0f + 0.01f, half * u(rng) + 0.01f);
        met += query(c - h, c + h);
    }
    EXPECT_GT(met, 2000u);  // the boxes did meet the road

    // Straddling cell corners, and the whole mesh at once: each triangle once, every triangle.
    const float cell = shape.cellSize();
    Vector3 onRoad = strip.centres[600];
    btVector3 corner(std::floor(onRoad.x / cell) * cell, onRoad.y, std::floor(onRoad.z / cell) * cell);
    for (float half : {0.01f, cell * 0.5f, cell * 2.5f}) query(corner - btVector3(half, 5, half), corner + btVector3(half, 5, half));
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    EXPECT_EQ(query(lo, hi), strip.triangles.size() / 3);
    EXPECT_EQ(query(lo + btVector3(0, 50, 0), hi + btVector3(0, 50, 0)), 0u);  // above it all
}

TEST(GridMeshShapeTest, OneHugeTriangleAmongSmallOnesIsReportedOnce) {
    // A big ground triangle over a fine strip spans hundreds of cells; boxes over it meet it once.
    Strip strip = windingStrip(300, 1.0f);
    std::vector<btVector3> v = btVertices(strip);
    std::vector<int> idx = strip.triangles;
    const int big = static_cast<int>(idx.size() / 3);
    v.insert(v.end(), {btVector3(-200, -3, -150), btVector3(200, -3, -150), btVector3(0, -3, 150)});
    int n = static_cast<int>(v.size());
    idx.insert(idx.end(), {n - 3, n - 2, n - 1});
    GridMeshShape shape(v, idx);
    for (btVector3 half : {btVector3(1, 5, 1), btVector3(30, 5, 60), btVector3(300, 5, 300)}) {
        TriangleLog r;
        r.vertices = &v;
        r.indices = &idx;
        shape.processAllTriangles(&r, -half, half);
        EXPECT_EQ(std::count(r.seen.begin(), r.seen.end(), big), 1);
        EXPECT_FALSE(hasDuplicates(r.seen));
    }
}

TEST(GridMeshShapeTest, RaysHitEveryTriangleTheyCrossOnceAndFindTheNearestHitAsBulletDoes) {
    Strip strip = windingStrip();
    std::vector<btVector3> v = btVertices(strip);
    GridMeshShape shape(v, strip.triangles);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        // Long rays across the map at every slant, short steep ones (wheels), vertical ones, and rays along
        // the road a little above it.
        btVector3 p, q;
        const std::size_t s = static_cast<std::size_t>(u(rng) * (strip.centres.size() - 1));
        Vector3 c = strip.centres[s], f = strip.forwards[s];
        switch (i % 4) {
            case 0:
                p = btVector3(u(rng) * 340 - 170, u(rng) * 8 - 4, u(rng) * 260 - 130);
                q = btVector3(u(rng) * 340 - 170, u(rng) * 8 - 4, u(rng) * 260 - 130);
                break;
            case 1:
                p = btVector3(c.x + u(rng) - 0.5f, c.y + 1, c.z + u(rng) - 0.5f);
                q = p + btVector3(0.3f * (u(rng) - 0.5f), -2.0f, 0.3f * (u(rng) - 0.5f));
                break;
            case 2:
                p = btVector3(c.x, c.y + 30, c.z);
                q = btVector3(c.x, c.y - 30, c.z);
                break;
            default:
                p = btVector3(c.x, c.y + 1.0f, c.z);
                q = p + btVector3(f.x, -0.02f - 0.05f * u(rng), f.z) * 60.0f;
                break;
        }
        std::vector<int> crossed;
        double nearest = bruteRay(v, strip.triangles, p, q, &crossed);
        RayRecorder every(p, q, false);
        shape.processRay(every);
        EXPECT_FALSE(every.wrongPart);
        EXPECT_FALSE(hasDuplicates(every.hits)) << i;
        std::sort(every.hits.begin(), every.hits.end());
        for (int t : crossed) EXPECT_TRUE(std::binary_search(every.hits.begin(), every.hits.end(), t)) << i << " " << t;

        // The nearest hit is the one Bullet's triangle test finds to the bit, whichever face the ray meets and
        // whatever the callback asks of back faces; a tie (a shared edge) may go to either triangle.
        for (unsigned flags : {0u, unsigned(btTriangleRaycastCallback::kF_FilterBackfaces),
                               unsigned(btTriangleRaycastCallback::kF_KeepUnflippedNormal)}) {
            RayRecorder closest(p, q, true, flags);
            shape.processRay(closest);
            RayRecorder reference = bulletsHits(v, strip.triangles, p, q, flags);
            ASSERT_EQ(closest.nearest, reference.nearest) << i << " flags " << flags;
            // The walk without a callback (the wheels') finds the same triangle, fraction and normal.
            btScalar fraction = 1;
            btVector3 normal(0, 0, 0);
            int triangle = -1;
            ASSERT_EQ(shape.castRay(p, q, flags, fraction, normal, triangle), closest.nearestIndex >= 0) << i;
            if (closest.nearestIndex < 0) continue;
            EXPECT_EQ(triangle, closest.nearestIndex) << i;
            EXPECT_EQ(fraction, closest.nearest) << i;
            EXPECT_EQ(normal, closest.nearestNormal) << i;
            RayRecorder same(p, q, false, flags);  // the reference's hit on the triangle ours chose
            btVector3 corners[3];
            for (int k = 0; k < 3; ++k) corners[k] = v[strip.triangles[3 * closest.nearestIndex + k]];
            same.processTriangle(corners, 0, closest.nearestIndex);
            EXPECT_EQ(same.nearest, closest.nearest) << i;
            EXPECT_EQ(same.nearestNormal, closest.nearestNormal) << i;
        }
        if (nearest <= 1.0) {
            ++hits;
            EXPECT_NEAR(every.nearest, nearest, 1e-4) << i;
        } else {
            EXPECT_GT(every.nearest, 1.0f) << i;
        }
    }
    EXPECT_GT(hits, 150);
}

// In the world ---------------------------------------------------------------------------------------------

struct MeshRoadTest : PhysicsTest {
    Strip strip = windingStrip();
    Vector3 position{20, 3, -10}, scale{1.5f, 1.0f, 1.5f};
    Quaternion rotation = Quaternion::Euler(0, 30, 0);

    void SetUp() override {
        PhysicsTest::SetUp();
        GameObject& road = object("Road", position);
        road.transform().setRotation(rotation);
        road.transform().setLocalScale(scale);
        road.AddComponent<MeshCollider>().setMesh(strip.vertices, strip.triangles);
    }
    /// A point of the road's frame in the world.
    Vector3 world(Vector3 local) const { return position + rotation * Vector3::Scale(local, scale); }
};

TEST_F(MeshRoadTest, RaysAlongAndAcrossTheRoadHitWhereBulletsTreeMeshHits) {
    // The same road as a tree-indexed mesh, tested by Bullet's own ray test.
    std::vector<btVector3> v = btVertices(strip, scale);
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(strip.triangles.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(strip.triangles.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(v.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(v.data());
    part.m_vertexStride = sizeof(btVector3);
    btTriangleIndexVertexArray array;
    array.addIndexedMesh(part, PHY_INTEGER);
    btBvhTriangleMeshShape tree(&array, true);
    btCollisionObject reference;
    reference.setCollisionShape(&tree);
    reference.setWorldTransform(btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w),
                                            btVector3(position.x, position.y, position.z)));
    step();

    int hits = 0;
    for (std::size_t s = 17; s < strip.centres.size(); s += 37) {
        const Vector3 c = world(strip.centres[s]), f = rotation * strip.forwards[s], r = rotation * strip.rights[s];
        struct Ray {
            Vector3 from, dir;
            float length;
        };
        // Off the station lines: a point on an edge two triangles share may go to either.
        const Vector3 m = c + f * 0.37f;
        const Ray rays[] = {
            {m + Vector3{0, 1, 0}, (f * 40.0f + Vector3{0, -1, 0}).normalized(), 80},  // along, grazing
            {m + r * 15.0f + Vector3{0, 2, 0}, (r * -1.0f + Vector3{0, -0.1f, 0}).normalized(), 40},  // across
            {m + r * 1.3f + Vector3{0, 5, 0}, {0, -1, 0}, 10},  // straight down
            {m + r * 2.1f - Vector3{0, 4, 0}, {0, 1, 0}, 10},  // up into the road's underside
        };
        for (const Ray& ray : rays) {
            SCOPED_TRACE("station " + std::to_string(s) + ", ray " + std::to_string(&ray - rays));
            btVector3 a(ray.from.x, ray.from.y, ray.from.z);
            btVector3 b = a + btVector3(ray.dir.x, ray.dir.y, ray.dir.z) * ray.length;
            btCollisionWorld::ClosestRayResultCallback expected(a, b);
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), a),
                                            btTransform(btQuaternion::getIdentity(), b), &reference, &tree,
                                            reference.getWorldTransform(), expected);
            RaycastHit hit;
            bool got = Physics::Raycast(ray.from, ray.dir, hit, ray.length);
            ASSERT_EQ(got, expected.hasHit()) << s;
            auto all = Physics::RaycastAll(ray.from, ray.dir, ray.length);
            ASSERT_EQ(all.size(), got ? 1u : 0u);
            if (!got) continue;
            ++hits;
            btVector3 n = expected.m_hitNormalWorld.normalized();
            expectNear(hit.point, {expected.m_hitPointWorld.x(), expected.m_hitPointWorld.y(), expected.m_hitPointWorld.z()}, 1e-4f);
            expectNear(hit.normal, {n.x(), n.y(), n.z()}, 1e-4f);
            EXPECT_NEAR(all[0].distance, hit.distance, 1e-4f);
        }
    }
    EXPECT_GT(hits, 80);
}

TEST_F(MeshRoadTest, BodiesAndCarsRestOnTheRoad) {
    // A crate and a car on wheels, set down on a level stretch of the road.
    const std::size_t s = 25;  // the road is level about here
    Vector3 c = world(strip.centres[s]);
    Rigidbody& crate = dynamicBox("Crate", c + Vector3{0, 0.6f, 0}, Vector3::one(), 20.0f);
    Vector3 ahead = world(strip.centres[s + 8]);
    Car car = this->car(ahead + Vector3{0, 0.8f, 0}, 1000.0f, rotation);
    for (WheelCollider* w : car.wheels) w->brakeTorque = 3000;  // held on the gentle slope
    seconds(2.0f);
    const Vector3 crateAt = crate.position(), carAt = car.body->position();
    seconds(3.0f);
    EXPECT_LT((crate.position() - crateAt).magnitude(), 0.01f);
    EXPECT_LT(crate.velocity().magnitude(), 0.05f);
    EXPECT_NEAR(crate.position().y, c.y + 0.5f, 0.05f);  // on the surface, not sunk into it
    EXPECT_LT((car.body->position() - carAt).magnitude(), 0.05f);
    for (WheelCollider* w : car.wheels) {
        WheelHit hit;
        EXPECT_TRUE(w->GetGroundHit(hit));
    }
}
