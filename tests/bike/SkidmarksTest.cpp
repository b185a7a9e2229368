// Skid marks: when a sliding wheel lays a section, how sections join into strips, the ring of the latest
// sections and the mesh a renderer draws.
#include "BikeRide.hpp"
#include "bike/Skidmarks.hpp"
#include "bike/WheelSkidmarks.hpp"
#include "platform/core/Debug.hpp"
#include "platform/media/MeshFilter.hpp"
#include "platform/physics/WheelHit.hpp"

using eng::Vector3;
using G = BikeTestGround;

namespace {
// A manager on its own in a scene.
struct MarksScene {
    // The scene builder captures this and fills marks while loadSceneNow runs, so marks is set
    // once the constructor returns. A small maxMarks lets a test wrap the ring after a few
    // sections.
    MarksScene(int maxMarks = 1024) {
        engine.registerScene("Marks", [this, maxMarks](eng::Scene& s) {
            eng::GameObject& o = s.CreateGameObject("Skidmarks");
            // Placed off the origin on purpose, so that a test can see the manager move itself
            // back to zero.
            o.transform().setPosition({5, 1, 5});
            marks = &o.AddComponent<Skidmarks>();
            marks->maxMarks = maxMarks;
        });
        engine.loadSceneNow("Marks");
    }
    eng::Mesh& mesh() { return *marks->meshFilter()->mesh; }
    eng::Engine engine;
    Skidmarks* marks = nullptr;
};

// A ground contact on level ground whose sideways slip alone decides whether a mark is laid; the
// sign gives the side.
eng::WheelHit sliding(float slip, Vector3 at = {0, 0, 0}) {
    eng::WheelHit h;
    h.point = at;
    h.normal = Vector3::up();
    h.sidewaysSlip = slip;
    return h;
}
}  // namespace

TEST(SkidmarksTest, SectionsJoinIntoAStripAlongTheGround) {
    MarksScene s;
    s.engine.step(1.0 / 60.0);
    EXPECT_EQ(s.marks->transform().position(), Vector3::zero()) << "sections are world positions";
    Skidmarks& m = *s.marks;
    // A last index of -1 starts a new strip; passing the index returned by the previous call
    // continues it.
    int a = m.AddSkidMark({0, 0, 0}, Vector3::up(), 0.5f, -1);
    int b = m.AddSkidMark({0, 0, 1}, Vector3::up(), 2.0f, a);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(m.numMarks, 2);
    EXPECT_TRUE(m.updated);
    const MarkSection &first = m.skidmarks[0], &second = m.skidmarks[1];
    EXPECT_EQ(second.pos, Vector3(0, 0.02f, 1)) << "lifted off the ground";
    EXPECT_EQ(second.intensity, 1.0f) << "intensity is capped at 1";
    EXPECT_EQ(second.lastIndex, 0);
    // The strip runs along +Z, so its edges lie left and right: half the width each side.
    EXPECT_LT(Vector3::Distance(second.posl, {-0.1375f, 0.02f, 1}), 1e-5f);
    EXPECT_LT(Vector3::Distance(second.posr, {0.1375f, 0.02f, 1}), 1e-5f);
    EXPECT_FLOAT_EQ(second.tangent.w, 1.0f);
    // The first section takes its direction and edges from the second.
    EXPECT_EQ(first.posl, second.posl);
    EXPECT_EQ(first.tangent.x, second.tangent.x);
    EXPECT_EQ(m.AddSkidMark({0, 0, 2}, Vector3::up(), -0.1f, b), -1) << "a negative intensity is refused";
    EXPECT_EQ(m.numMarks, 2);
}

TEST(SkidmarksTest, TheMeshHasAQuadPerJoinedSectionReadyToDraw) {
    MarksScene s;
    Skidmarks& m = *s.marks;
    int last = -1;
    // Intensities run 0.2, 0.4, 0.6. Three joined sections make two quads, hence 8 vertices and 12
    // triangle indices.
    for (int i = 0; i < 3; ++i) last = m.AddSkidMark({0, 0, float(i)}, Vector3::up(), 0.2f * float(i + 1), last);
    m.AddSkidMark({9, 0, 0}, Vector3::up(), 1.0f, -1);  // a strip start on its own draws nothing
    s.engine.step(1.0 / 60.0);
    EXPECT_FALSE(m.updated);
    eng::Mesh& mesh = s.mesh();
    ASSERT_EQ(mesh.vertices.size(), 8u);
    EXPECT_EQ(mesh.normals.size(), 8u);
    EXPECT_EQ(mesh.tangents.size(), 8u);
    EXPECT_EQ(mesh.uv.size(), 8u);
    // Within a quad the order is older left, older right, newer left, newer right, and the second
    // quad repeats the pattern shifted by 4.
    EXPECT_EQ(mesh.triangles, (std::vector<int>{0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5}));
    EXPECT_EQ(mesh.vertices[0], m.skidmarks[0].posl);
    EXPECT_EQ(mesh.vertices[3], m.skidmarks[1].posr);
    EXPECT_EQ(mesh.uv[1], eng::Vector2(1, 0));
    EXPECT_EQ(mesh.uv[2], eng::Vector2(0, 1));
    // Intensity becomes the alpha of black. Vertex 4 opens the second quad with section 1 (0.4),
    // and vertex 7 closes it with section 2 (0.6).
    EXPECT_EQ(mesh.colors[4], eng::Color(0, 0, 0, 0.4f));
    EXPECT_EQ(mesh.colors[7], eng::Color(0, 0, 0, 0.6f));
    EXPECT_EQ(mesh.normals[5], Vector3::up());
}

TEST(SkidmarksTest, TheRingKeepsOnlyTheLatestSections) {
    MarksScene s(4);
    Skidmarks& m = *s.marks;
    int last = -1;
    for (int i = 0; i < 6; ++i) last = m.AddSkidMark({0, 0, float(i)}, Vector3::up(), 0.5f, last);
    // The returned index keeps counting past the ring's size; the slot is the index modulo
    // maxMarks, so 5 lands in slot 5 % 4 = 1.
    EXPECT_EQ(last, 5);
    EXPECT_EQ(m.skidmarks[1].pos.z, 5.0f) << "section 5 took slot 1";
    m.rebuildMesh();
    // Drawn: the sections whose predecessor is newer than the oldest one kept (2), so 4 and 5.
    EXPECT_EQ(s.mesh().vertices.size(), 8u);
    EXPECT_EQ(s.mesh().vertices[2], m.skidmarks[0].posl) << "section 4, in slot 0";
}

TEST(SkidmarksTest, AWheelMarksTheGroundOnlyWhileItSlidesSideways) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    WheelSkidmarks* wheel = r.bike().wheels[1].collider->GetComponent<WheelSkidmarks>();
    ASSERT_NE(wheel, nullptr) << "the manager gave every wheel collider its marker";
    ASSERT_EQ(wheel->skidmarks, r.made.skidmarks);
    Skidmarks& marks = *r.made.skidmarks;
    // Counts are compared with this baseline, so marks laid before this point would not upset the
    // test. It is also the index the next section gets.
    int before = marks.numMarks;
    eng::WheelHit gentle = sliding(0.3f);
    wheel->markGround(&gentle, 0.02f);
    EXPECT_EQ(marks.numMarks, before);
    EXPECT_EQ(wheel->lastSkidmark, -1);
    // Negative slip marks as well: -0.8 gives an intensity of 0.4, half its size.
    eng::WheelHit hard = sliding(-0.8f, {1, 0, 2});
    wheel->markGround(&hard, 0.02f);
    ASSERT_EQ(marks.numMarks, before + 1);
    // The index serves directly as a slot only while the ring has not wrapped.
    const MarkSection& laid = marks.skidmarks[std::size_t(wheel->lastSkidmark)];
    EXPECT_FLOAT_EQ(laid.intensity, 0.4f);
    EXPECT_EQ(laid.lastIndex, -1);
    wheel->markGround(&hard, 0.02f);
    EXPECT_EQ(marks.skidmarks[std::size_t(wheel->lastSkidmark)].lastIndex, before) << "the strip goes on";
    // A null hit means no ground contact. It resets lastSkidmark to -1, so the next mark starts a
    // new strip instead of bridging the gap.
    wheel->markGround(nullptr, 0.02f);
    EXPECT_EQ(wheel->lastSkidmark, -1) << "in the air the strip ends";
}

TEST(SkidmarksTest, ASlidingTurnLeavesMarksOnTheStreet) {
    BikeRide r(1);
    r.place(G::kStreetLane);
    r.rideLane(G::kStreetLane, 90.0f, [&] { return r.bike().speed > 80.0f; });
    // The handbrake is set once, while throttle and steering are given again inside the ride's
    // callback.
    r.camera().BikeHandBrake(true);
    r.ride(1.5, [&] {
        r.pedal(1.0f);
        r.camera().BikeSteer(1.0f);
        return true;
    });
    EXPECT_GT(r.made.skidmarks->numMarks, 5);
    // Triangles come only from joined sections, so this shows that the slide left a strip and not
    // just single starts.
    EXPECT_GT(r.made.skidmarks->meshFilter()->mesh->triangles.size(), 0u);
}

TEST(SkidmarksTest, WithoutAManagerAWheelSaysSoAndMarksNothing) {
    eng::Engine engine;
    engine.registerScene("Bare", [](eng::Scene& s) { s.CreateGameObject("Wheel").AddComponent<WheelSkidmarks>(); });
    // Emptied before the scene loads, so the message found below comes from this wheel.
    eng::Debug::clear();
    engine.loadSceneNow("Bare");
    engine.step(1.0 / 60.0);
    EXPECT_TRUE(eng::Debug::contains("No skidmarks object found. Skidmarks will not be drawn"));
    auto* w = eng::Object::FindObjectOfType<WheelSkidmarks>();
    eng::WheelHit hard = sliding(0.9f);
    // A slip of 0.9 is above the 0.8 that leaves a mark when a manager exists, so here only the
    // missing manager keeps lastSkidmark at -1.
    w->markGround(&hard, 0.02f);
    EXPECT_EQ(w->lastSkidmark, -1);
}
