/*
 * Checks how triangle meshes become collision shapes: used as they are on static and kinematic
 * objects, as a convex hull on moving bodies, and not at all when the mesh is unusable. The
 * fixture builds small meshes in code, each test hands one to a MeshCollider, steps the world,
 * then looks at resting heights, ray hits and the warnings in the log. The colliders get a raw
 * pointer, so the test keeps the unique_ptr alive while they use it.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/physics/MeshCollider.h"

using namespace engine;

namespace {

class MeshColliderTest : public physicstest::PhysicsTest {
protected:
    // A flat square, size x size, at y = 0, facing up.
    std::unique_ptr<Mesh> Quad(float size) {
        auto m = std::make_unique<Mesh>("quad");
        float h = size * 0.5f;
        m->vertices = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
        // The order of the corners makes (v2 - v0) x (v1 - v0) point along +y for both triangles'
        // shared plane, which is the side the tests land on and cast rays at.
        m->triangles = {0, 2, 1, 0, 3, 2};
        m->RecalculateBounds();
        return m;
    }
    // A unit cube around the origin.
    std::unique_ptr<Mesh> Cube() {
        auto m = std::make_unique<Mesh>("cube");
        // The low three bits of i pick the sign of x, y and z, so corner 5 (binary 101) is (0.5,
        // -0.5, 0.5). The index list below relies on this numbering.
        for (int i = 0; i < 8; ++i)
            m->vertices.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
        m->triangles = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                        2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
        m->RecalculateBounds();
        return m;
    }
};

TEST_F(MeshColliderTest, BodiesRestOnATriangleMeshAndRaysHitIt) {
    auto quad = Quad(20.0f);
    GameObject* road = Make("road");
    road->transform()->SetPosition(Vector3(0, 1, 0));
    road->AddComponent<MeshCollider>()->SetSharedMesh(quad.get());
    Rigidbody* rb = BodyBox("rb", Vector3(0, 3, 0), Vector3::one(), 1.0f, true);
    Step(80);
    // The road lies at y = 1 and the box reaches 0.5 m below its centre. The ray further down
    // starts at y = 10 and so travels 9 m.
    EXPECT_NEAR(rb->position().y, 1.5f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(5, 10, 5), Vector3(0, -1, 0), hit, 20.0f));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.collider, road->GetComponent<MeshCollider>());
    EXPECT_NEAR(road->GetComponent<MeshCollider>()->bounds().size().x, 20.0f, 1e-4f);
}

TEST_F(MeshColliderTest, ConvexMeshOnAMovingBody) {
    StaticBox("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    auto cube = Cube();
    GameObject* go = Make("crate");
    go->transform()->SetPosition(Vector3(0, 3, 0));
    go->transform()->SetLocalScale(Vector3(2, 2, 2));
    auto* mc = go->AddComponent<MeshCollider>();
    mc->SetSharedMesh(cube.get());
    // Asking for the hull outright is what keeps the log free of the fallback warning that the
    // next test expects.
    mc->SetConvex(true);
    auto* rb = go->AddComponent<Rigidbody>();
    Step(100);
    // Scale 2 turns the unit cube into a 2 m one, whose centre rests 1 m above the ground, so this
    // also shows that the hull follows the transform's scale.
    EXPECT_NEAR(rb->position().y, 1.0f, 0.05f) << "a 2 m crate rests on its face";
    EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

TEST_F(MeshColliderTest, NonConvexMeshOnAMovingBodyFallsBackToItsHull) {
    StaticBox("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    auto cube = Cube();
    GameObject* go = Make("crate");
    go->transform()->SetPosition(Vector3(0, 3, 0));
    go->AddComponent<MeshCollider>()->SetSharedMesh(cube.get());
    auto* rb = go->AddComponent<Rigidbody>();
    Step(100);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.05f);
    EXPECT_TRUE(log().ContainsSubstring(LogLevel::Warning, "collides as its convex hull"));
}

TEST_F(MeshColliderTest, UnusableMeshesAreReportedAndCollideWithNothing) {
    auto empty = std::make_unique<Mesh>("empty");
    auto hidden = Quad(4.0f);
    hidden->isReadable = false;
    auto broken = Quad(4.0f);
    // The quad has four vertices, 0 to 3, so index 9 points past the end.
    broken->triangles = {0, 1, 9};
    struct Case {
        Mesh* mesh;
        const char* message;
    };
    const Case cases[] = {{nullptr, "has no mesh"},
                          {empty.get(), "mesh 'empty' is empty"},
                          {hidden.get(), "mesh 'quad' is not readable"},
                          {broken.get(), "mesh 'quad' is invalid"}};
    for (const Case& c : cases) {
        // The count at the end of the loop must cover this case alone.
        log().Clear();
        GameObject* go = Make("thing");
        go->AddComponent<MeshCollider>()->SetSharedMesh(c.mesh);
        Step();
        EXPECT_TRUE(log().ContainsSubstring(LogLevel::Warning, c.message)) << c.message;
        EXPECT_EQ(world().SimulatedObjectCount(), 0);
        EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), 10.0f));
        // The second step meets the same unusable mesh and must not warn again, or a bad mesh
        // would fill the log at every step.
        Step();
        EXPECT_EQ(log().Count(LogLevel::Warning), 1) << "once";
        Object::DestroyImmediate(go);
    }
}

TEST_F(MeshColliderTest, AChangedMeshIsRebuilt) {
    auto quad = Quad(2.0f);
    GameObject* road = Make("road");
    road->AddComponent<MeshCollider>()->SetSharedMesh(quad.get());
    Step();
    // The 2 m quad ends at x = 1, so a ray at x = 5 misses it. Ten times larger it ends at x = 10
    // and the same ray hits.
    EXPECT_FALSE(Physics::Raycast(Vector3(5, 5, 0), Vector3(0, -1, 0), 10.0f));
    for (Vector3& v : quad->vertices) v = v * 10.0f;
    // The vertices are written directly, with no setter to notice it, so the mesh has to be told
    // that it changed.
    quad->MarkChanged();
    Step();
    EXPECT_TRUE(Physics::Raycast(Vector3(5, 5, 0), Vector3(0, -1, 0), 10.0f));
}

TEST_F(MeshColliderTest, KinematicBodyKeepsATriangleMeshAndPushesWithIt) {
    auto quad = Quad(4.0f);
    GameObject* lift = Make("lift");
    lift->AddComponent<MeshCollider>()->SetSharedMesh(quad.get());
    auto* k = lift->AddComponent<Rigidbody>();
    k->SetIsKinematic(true);
    Rigidbody* box = BodyBox("box", Vector3(0, 0.5f, 0), Vector3::one(), 1.0f, true);
    Step();
    // 25 moves of 0.04 m raise the lift by 1 m, and the box resting on it goes from 0.5 to 1.5.
    for (int i = 0; i < 25; ++i) {
        k->MovePosition(k->position() + Vector3(0, 0.04f, 0));
        Step();
    }
    EXPECT_NEAR(k->position().y, 1.0f, 1e-3f);
    EXPECT_NEAR(box->position().y, 1.5f, 0.06f) << "lifted a metre";
    EXPECT_EQ(log().Count(LogLevel::Warning), 0) << "no hull fallback for a kinematic body";
}

}  // namespace
