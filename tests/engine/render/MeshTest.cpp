/*
 * Exercises a mesh as plain arrays that callers edit directly and then have checked or completed
 * by its methods. Quad supplies a valid starting mesh, which the validation table damages in one
 * way per case, and the later tests recompute normals and bounds from known shapes. Edits to the
 * public arrays do not refresh the derived data, so the tests call the Recalculate methods after
 * them. The version counter must rise with those calls and with Clear.
 */
#include <gtest/gtest.h>

#include <functional>

#include "RenderTestSupport.h"
#include "engine/render/Mesh.h"

using namespace engine;

namespace {

void ExpectNearVertex(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A unit quad in the ground plane, every per-vertex array filled.
Mesh Quad() {
    Mesh m("Quad");
    m.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    m.normals.assign(4, Vector3::up());
    m.uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m.uv2 = m.uv;
    m.colors.assign(4, Color::white());
    m.triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

TEST(MeshValidation, AcceptsConsistentMeshesAndNamesTheFirstProblem) {
    struct Case {
        const char* what;
        std::function<void(Mesh&)> change;
        const char* problem;  // nullptr: valid
    };
    // The number in the index messages is the position in the triangle list, not the value found
    // there: -1 stored at position 0 reports index 0. In the last case five vertices face four
    // entries in normals, uv, uv2 and colors alike, and the normals are the ones reported.
    const Case cases[] = {
        {"every array filled", [](Mesh&) {}, nullptr},
        {"optional arrays left empty",
         [](Mesh& m) {
             m.normals.clear();
             m.uv.clear();
             m.uv2.clear();
             m.colors.clear();
         },
         nullptr},
        {"no triangles", [](Mesh& m) { m.triangles.clear(); }, nullptr},
        {"index one past the last vertex", [](Mesh& m) { m.triangles[4] = 4; }, "triangle index 4 is out of range"},
        {"negative index", [](Mesh& m) { m.triangles[0] = -1; }, "triangle index 0 is out of range"},
        {"dangling indices", [](Mesh& m) { m.triangles.push_back(0); }, "the triangle list is not a multiple of three"},
        {"short normals", [](Mesh& m) { m.normals.pop_back(); }, "normals do not match the vertices"},
        {"long uv", [](Mesh& m) { m.uv.emplace_back(); }, "uv does not match the vertices"},
        {"short uv2", [](Mesh& m) { m.uv2.resize(1); }, "uv2 does not match the vertices"},
        {"short colors", [](Mesh& m) { m.colors.resize(3); }, "colors do not match the vertices"},
        {"vertices added without their normals", [](Mesh& m) { m.vertices.emplace_back(2, 0, 0); },
         "normals do not match the vertices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh quad, so no damage carries over to the next row.
        Mesh m = Quad();
        c.change(m);
        std::string problem;
        EXPECT_EQ(m.IsValid(&problem), c.problem == nullptr);
        EXPECT_EQ(problem, c.problem ? c.problem : "");
        EXPECT_EQ(m.IsValid(), c.problem == nullptr) << "the problem text is optional";
    }
}

TEST(MeshNormals, FlatQuadGetsItsFaceNormalEverywhere) {
    Mesh m = Quad();
    m.normals.clear();
    uint32_t before = m.version();
    m.RecalculateNormals();
    ASSERT_EQ(m.normals.size(), 4u);
    for (const Vector3& n : m.normals) ExpectNearVertex(n, Vector3::up());
    EXPECT_GT(m.version(), before);
    EXPECT_TRUE(m.IsValid());
}

TEST(MeshNormals, SharedVerticesAverageTheirFacesAndStrayOnesStayUsable) {
    Mesh m;
    // Two equal triangles meeting at the edge 0-1 at a right angle, plus a vertex no triangle uses.
    m.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    // The edges of triangle 0, 1, 2 give (0,0,1) x (1,0,0) = (0,1,0), and those of 0, 3, 1 give
    // (0,1,0) x (0,0,1) = (1,0,0). Vertices 0 and 1 belong to both, so their sum (1,1,0) is scaled
    // to length one, about 0.707 on each axis.
    m.triangles = {0, 1, 2, 0, 3, 1};
    m.RecalculateNormals();
    ASSERT_EQ(m.normals.size(), 5u);
    const float h = 0.70710678f;
    ExpectNearVertex(m.normals[0], {h, h, 0});
    ExpectNearVertex(m.normals[1], {h, h, 0});
    ExpectNearVertex(m.normals[2], {0, 1, 0});
    ExpectNearVertex(m.normals[3], {1, 0, 0});
    EXPECT_NEAR(m.normals[4].magnitude(), 1.0f, 1e-5f);
}

TEST(MeshNormals, TrianglesWithBadIndicesAreSkipped) {
    Mesh m = Quad();
    // Index 9 lies past the four vertices, so the second triangle must add nothing. That leaves
    // vertex 3 without a usable triangle, and it is still expected to point up.
    m.triangles = {0, 1, 2, 0, 2, 9};
    m.RecalculateNormals();
    ASSERT_EQ(m.normals.size(), 4u);
    for (const Vector3& n : m.normals) ExpectNearVertex(n, Vector3::up());
}

TEST(MeshBounds, RecalculateEnclosesEveryVertexTightly) {
    Mesh m;
    m.vertices = {{1, 2, 3}, {-4, 0.5f, 6}, {2, -1, -2}};
    uint32_t before = m.version();
    m.RecalculateBounds();
    // The corners mix components of different vertices: the minimum takes x from the second vertex
    // and y and z from the third.
    ExpectNearVertex(m.bounds().min(), {-4, -1, -2});
    ExpectNearVertex(m.bounds().max(), {2, 2, 6});
    ExpectNearVertex(m.bounds().center, {-1, 0.5f, 2});
    EXPECT_GT(m.version(), before);

    m.vertices.clear();
    before = m.version();
    m.RecalculateBounds();
    EXPECT_EQ(m.bounds(), Bounds());
    EXPECT_GT(m.version(), before) << "emptying the bounds is a change too";
}

TEST(MeshBounds, BoxHelperMatchesItsCorners) {
    auto box = rendertest::MakeBox({-1, 0, -2}, {1, 3, 2});
    EXPECT_TRUE(box->IsValid());
    EXPECT_EQ(box->triangleCount(), 12);
    ExpectNearVertex(box->bounds().min(), {-1, 0, -2});
    ExpectNearVertex(box->bounds().max(), {1, 3, 2});
}

TEST(MeshClear, EmptiesEveryArrayAndTheBounds) {
    Mesh m = Quad();
    // Gives the quad real bounds first, so the comparison with an empty Bounds below shows that
    // Clear resets them.
    m.RecalculateBounds();
    uint32_t before = m.version();
    m.Clear();
    EXPECT_EQ(m.vertexCount(), 0);
    EXPECT_EQ(m.triangleCount(), 0);
    EXPECT_TRUE(m.normals.empty() && m.uv.empty() && m.uv2.empty() && m.colors.empty());
    EXPECT_EQ(m.bounds(), Bounds());
    EXPECT_GT(m.version(), before);
    EXPECT_TRUE(m.IsValid());
}

}  // namespace
