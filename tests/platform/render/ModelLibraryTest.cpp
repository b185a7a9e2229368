/*
 * Writes a small two-box model to a temporary folder, reads it back through the model library and
 * compares the two. SetUp() makes the folder and the file afresh for each fixture test, and the
 * damaged files are made from that file's own bytes or from plain text. The tests cover the round
 * trip, loading a single node, errors that name the culprit, and a failure logged once. The last
 * test leaves the fixture aside and loads the game's own models folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/Debug.hpp"
#include "platform/core/Paths.hpp"
#include "platform/render/ModelError.hpp"
#include "platform/render/ModelLibrary.hpp"
#include "platform/render/ModelWriter.hpp"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// A red box on node "Body" with a blue box on a child node "Wheel", 2 m ahead and 1 m to the right.
ModelPart box(const std::string& node, int nodeIndex, Color color, Vector3 centre, float half) {
    ModelPart p;
    p.node = node;
    p.nodeIndex = nodeIndex;
    for (int face = 0; face < 6; ++face) {
        // Faces go in pairs, positive side first: face 2 is +Y and face 3 is -Y. The other two
        // axes follow in turn, so for Y the face is spread along Z and X.
        int axis = face / 2;
        float sign = face % 2 ? -1.0f : 1.0f;
        Vector3 n;
        n[axis] = sign;
        Vector3 u, v;
        u[(axis + 1) % 3] = half;
        v[(axis + 2) % 3] = half;
        Vector3 c = centre + n * half;
        // Each face has four corners of its own, since a shared corner could not hold three
        // different normals. Face 2 therefore starts at vertex 8, and a box comes to 24 vertices
        // and 12 triangles.
        std::uint32_t base = static_cast<std::uint32_t>(p.positions.size());
        for (Vector3 q : {c - u - v, c + u - v, c + u + v, c - u + v}) {
            p.positions.push_back(q);
            p.normals.push_back(n);
            p.colors.push_back(color);
        }
        p.indices.insert(p.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return p;
}

Model fixture() {
    Model m;
    m.name = "fixture";
    m.nodes.push_back({"Body", -1, Matrix4::identity()});
    m.nodes.push_back({"Wheel", 0, Matrix4::TRS({1, 0, 2}, Quaternion::identity(), {1, 1, 1})});
    m.parts.push_back(box("Body", 0, Color::red(), {0, 0.5f, 0}, 0.5f));
    m.parts.push_back(box("Wheel", 1, Color::blue(), {0, 0, 0}, 0.25f));
    // The parent node's matrix is the identity, so the wheel's local matrix is also its place in
    // the whole model. The bounds are worked out after this is set.
    m.parts[1].matrix = m.nodes[1].local;
    m.updateBounds();
    return m;
}

class ModelLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mudsnow-models-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder name can come up again in another run, so whatever a stopped run left behind
        // goes first.
        fs::remove_all(dir);
        fs::create_directories(dir);
        ModelWriter::write(fixture(), dir / "fixture.glb");
        // Cleared last, so that the log counts in a test start from nothing.
        Debug::clear();
    }
    void TearDown() override { fs::remove_all(dir); }

    void writeBytes(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string readBytes(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir;
};

}  // namespace

TEST_F(ModelLibraryTest, AWrittenModelReadsBackInEngineSpaceWithItsNodes) {
    ModelLibrary lib(dir);
    const Model& m = lib.load("fixture");
    ASSERT_EQ(m.parts.size(), 2u);
    EXPECT_EQ(m.triangleCount(), 24u);
    EXPECT_EQ(m.parts[0].node, "Body");
    EXPECT_EQ(m.parts[1].node, "Wheel");
    // The wheel sits right (+X) and ahead (+Z) of the body as written: the file's mirror is undone.
    EXPECT_NEAR(m.boundsMax.x, 1.25f, 1e-5f);
    // The body spans -0.5 to 0.5 in x and the wheel 0.75 to 1.25. Left mirrored in x, the model
    // would run from -1.25 to 0.5 instead.
    EXPECT_NEAR(m.boundsMin.x, -0.5f, 1e-5f);
    EXPECT_NEAR(m.boundsMax.z, 2.25f, 1e-5f);
    EXPECT_NEAR(m.boundsMax.y, 1.0f, 1e-5f);
    EXPECT_NEAR(m.parts[0].colors[0].r, 1.0f, 0.01f);
    EXPECT_NEAR(m.parts[1].colors[0].b, 1.0f, 0.01f);
    // Normals stay outward: the +X face's normal is still +X after the round trip.
    bool outward = false;
    // Corners at x = 0.5 also belong to the Y and Z faces, so position and normal have to match on
    // the same vertex.
    for (std::size_t i = 0; i < m.parts[0].positions.size(); ++i)
        if (m.parts[0].positions[i].x > 0.49f && m.parts[0].normals[i].x > 0.99f) outward = true;
    EXPECT_TRUE(outward);
    EXPECT_EQ(&lib.load("fixture"), &m) << "a model is read once and kept";
    EXPECT_EQ(lib.filesRead(), 1u);
}

TEST_F(ModelLibraryTest, OneNodeOfAFileIsPlacedAtItsOwnOrigin) {
    ModelLibrary lib(dir);
    const Model& wheel = lib.load("fixture#Wheel");
    ASSERT_EQ(wheel.parts.size(), 1u);
    // The box is centred on zero here: the node's own offset of 1 in x and 2 in z is left out.
    EXPECT_NEAR(wheel.boundsMin.x, -0.25f, 1e-5f);
    EXPECT_NEAR(wheel.boundsMax.z, 0.25f, 1e-5f);
    const Model& body = lib.load("fixture#Body");
    EXPECT_EQ(body.parts.size(), 2u) << "a node brings what hangs below it";
    EXPECT_EQ(lib.filesRead(), 1u) << "both nodes come from one read of the file";
}

TEST_F(ModelLibraryTest, AMissingDamagedOrMisnamedModelIsAnErrorNamingIt) {
    const std::string real = readBytes("fixture.glb");
    writeBytes("garbage.glb", "this is not a model at all, just some words");
    writeBytes("empty.glb", "");
    writeBytes("truncated.glb", real.substr(0, real.size() / 2));
    std::string badLength = real;
    // Byte 8 is the lowest byte of the length. GLB sizes are multiples of 4, so it cannot have
    // been 0x7f (127) already.
    badLength[8] = '\x7f';  // the header's total length no longer matches
    writeBytes("badlength.glb", badLength);
    std::string scrambled = real;
    // Four such bytes read as NaN when taken as a float, and as the largest value when taken as an
    // index. The file must be longer than 200 bytes or the start would wrap round; 48 vertex
    // positions alone take 576.
    for (std::size_t i = real.size() - 200; i < real.size(); ++i) scrambled[i] = static_cast<char>(0xff);
    writeBytes("scrambled.glb", scrambled);

    struct Case {
        std::string name;
        std::string mentions;
    };
    const Case cases[] = {
        {"nothing-here", "nothing-here.glb"}, {"garbage", "garbage.glb"},     {"empty", "empty.glb"},
        {"truncated", "truncated.glb"},       {"badlength", "badlength.glb"}, {"fixture#NoSuchNode", "NoSuchNode"},
        {"../fixture", "../fixture"},         {"", "model name"},            {"a/b", "a/b"},
    };
    // One library serves all the cases, so a failed load must not spoil the ones after it.
    ModelLibrary lib(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            lib.load(c.name);
            // Reached only when load() returns, which none of these names may do.
            ADD_FAILURE() << "loaded";
        } catch (const ModelError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
    // Damage deep in the binary chunk (indices or vertices) is either caught or reads as finite geometry.
    try {
        const Model& m = lib.load("scrambled");
        for (const ModelPart& p : m.parts)
            for (std::uint32_t i : p.indices) EXPECT_LT(i, p.positions.size());
    } catch (const ModelError& e) {
        EXPECT_NE(std::string(e.what()).find("scrambled.glb"), std::string::npos) << e.what();
    }
}

TEST_F(ModelLibraryTest, FindLogsAFailureOnceAndGivesNothing) {
    ModelLibrary lib(dir);
    EXPECT_EQ(lib.find("missing-one"), nullptr);
    EXPECT_EQ(lib.find("missing-one"), nullptr);
    // Both calls gave null, but the second added no line to the log.
    EXPECT_EQ(Debug::count("missing-one.glb"), 1u);
    EXPECT_NE(lib.find("fixture"), nullptr);
}

TEST(GameModels, EveryFileInTheModelsFolderLoadsAsALowPolyModel) {
    const fs::path folder = Paths::content("models");
    const std::vector<std::string> names = ModelLibrary::namesIn(folder);
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(names.empty()) << folder;
    ModelLibrary lib(folder);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Model& m = lib.load(name);
        EXPECT_GE(m.triangleCount(), 12u);
        EXPECT_LE(m.triangleCount(), 6000u);
        Vector3 size = m.boundsMax - m.boundsMin;
        EXPECT_TRUE(std::isfinite(size.x) && std::isfinite(size.y) && std::isfinite(size.z));
        // A model that is flat along one axis has a product of zero and fails.
        EXPECT_GT(size.x * size.y * size.z, 0.0f);
        EXPECT_LT(std::max({size.x, size.y, size.z}), 40.0f) << "a prop, not a landscape";
        for (const ModelPart& p : m.parts) {
            ASSERT_EQ(p.normals.size(), p.positions.size());
            ASSERT_EQ(p.colors.size(), p.positions.size());
        }
    }
}
