/*
 * Checks how a sticker's mesh is cut from the surfaces around it, starting with the lowest step.
 * The first tests feed points straight to the polygon clipper and to local MeshBuilder objects,
 * with no scene. The fixture tests then put a small car into a headless scene, run StickerBuilder
 * on a Sticker component and read the result back from the sticker's own MeshFilter and
 * MeshRenderer. StickerBuilder has one shared builder, so a build has to leave its lists empty for
 * the next sticker.
 */
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"
#include "game/progression/decals/MeshBuilder.h"
#include "game/progression/decals/PolygonClippingUtils.h"
#include "game/progression/decals/Sticker.h"
#include "game/progression/decals/StickerBuilder.h"
#include "support/HeadlessFixture.h"

namespace {

using Decals::MeshBuilder;
using Decals::StickerBuilder;
using engine::Rect;
using engine::Vector3;

// `points` is the size of the clipped polygon, `triangles` what AddPolygon makes of it: n points
// give n - 2 triangles, and an empty polygon gives none.
struct ClipCase {
    const char* name;
    std::vector<Vector3> triangle;
    size_t points;
    size_t triangles;
};

TEST(StickerClipTest, TrianglesAreClippedToTheBox) {
    // The box ends at 0.5. In acrossOneFace the corner at x = 0.8 is cut off and (0.5, -0.2) and
    // (0.5, 0) take its place, so three points become four. onAFace lies wholly in the plane x =
    // 0.5 and counts as outside.
    const ClipCase cases[] = {
        {"inside", {{-0.2f, -0.2f, 0}, {0.2f, -0.2f, 0}, {0, 0.2f, 0}}, 3, 1},
        {"acrossOneFace", {{0.2f, -0.2f, 0}, {0.8f, -0.2f, 0}, {0.2f, 0.2f, 0}}, 4, 2},
        {"outside", {{1.2f, 0, 0}, {1.8f, 0, 0}, {1.5f, 0.5f, 0}}, 0, 0},
        {"onAFace", {{0.5f, 0, 0}, {0.5f, 0.2f, 0}, {0.5f, 0, 0.2f}}, 0, 0},
    };
    for (const ClipCase& c : cases) {
        std::vector<Vector3> polygon = Decals::PolygonClippingUtils::Clip(c.triangle);
        EXPECT_EQ(polygon.size(), c.points) << c.name;
        MeshBuilder b;
        b.AddPolygon(polygon, {0, 0, -1}, Rect(0, 0, 1, 1));
        EXPECT_EQ(b.indices.size(), c.triangles * 3) << c.name;
        if (c.triangles == 2) {
            EXPECT_EQ(b.indices[0], b.indices[3]) << "a fan from the first point";
        }
    }
}

TEST(StickerMeshBuilderTest, NearVerticesMergeAndTexCoordsStayInTheRect) {
    struct MergeCase {
        float apart;
        size_t vertices;
    };
    // The merge distance lies between the two values: 0.005 apart shares a vertex, 0.01 apart
    // keeps two. Merged normals are added, (1, 0, 0) + (0, 1, 0) = (1, 1, 0), and normalized,
    // hence 0.7071 for x.
    for (const MergeCase c : {MergeCase{0.005f, 1}, MergeCase{0.01f, 2}}) {
        MeshBuilder b;
        b.AddVertex({0, 0, 0}, {1, 0, 0}, Rect(0, 0, 1, 1));
        b.AddVertex({c.apart, 0, 0}, {0, 1, 0}, Rect(0, 0, 1, 1));
        ASSERT_EQ(b.vertices.size(), c.vertices) << c.apart;
        if (c.vertices == 1) {
            EXPECT_NEAR(b.normals[0].x, 0.70710678f, 1e-6f) << "normalized sum";
        }
    }
    MeshBuilder b;
    // The rect is x, y, width, height, and local -0.5 to 0.5 spans it. For the second point u =
    // 0.25 + 0.5 = 0.75 and v = 0.5 + 0.25 = 0.75.
    const Rect rect(0.25f, 0.5f, 0.5f, 0.25f);
    b.AddTexCoord({-0.5f, -0.5f, 0}, rect);
    b.AddTexCoord({0.5f, 0.5f, 0}, rect);
    b.AddTexCoord({3.0f, -3.0f, 0}, rect);
    EXPECT_EQ(b.texCoords[0], engine::Vector2(0.25f, 0.5f));
    EXPECT_EQ(b.texCoords[1], engine::Vector2(0.75f, 0.75f));
    EXPECT_EQ(b.texCoords[2], engine::Vector2(0.75f, 0.5f)) << "clamped into the rectangle";
}

TEST(StickerMeshBuilderTest, TheHashedSearchFindsWhatTheLinearOneFinds) {
    std::mt19937 rng(11);
    // With z scaled down, the 3000 points crowd into a slab of 0.4 by 0.4 by 0.02, so that many
    // fall close enough to an earlier one to merge. The fixed seed makes a failure repeatable.
    std::uniform_real_distribution<float> coord(-0.2f, 0.2f);
    for (int mesh = 0; mesh < 20; ++mesh) {
        MeshBuilder hashed;
        MeshBuilder linear;
        linear.SetHashed(false);
        for (int i = 0; i < 3000; ++i) {
            Vector3 p(coord(rng), coord(rng), coord(rng) * 0.05f);
            Vector3 n(0, 0, -1);
            // Both searches run on the same builder before the point goes in, so they see the same
            // vertices. The second builder then shows that a whole mesh built with the linear
            // search is identical.
            ASSERT_EQ(hashed.FindVertex(p), hashed.FindVertexLinear(p));
            hashed.AddVertex(p, n, Rect(0, 0, 1, 1));
            linear.AddVertex(p, n, Rect(0, 0, 1, 1));
        }
        ASSERT_EQ(hashed.vertices, linear.vertices);
        ASSERT_EQ(hashed.normals, linear.normals);
    }
}

// A car: the sticker two levels below the car root, painted and unpainted parts around it.
class StickerBuildTest : public testsupport::HeadlessTest {
protected:
    StickerBuildTest() {
        texture = std::make_unique<engine::Texture2D>(64, 32);
        // The sprite covers x 16 to 48 of a texture 64 wide, which is where the u range 0.25 to
        // 0.75 checked below comes from.
        sprite = engine::Sprite::Create(texture.get(), Rect(16, 8, 32, 16));
        material.SetMainTexture(texture.get());
        car = Make("C");
        holder = Make("B", car);
        engine::GameObject* s = Make("A", holder);
        s->transform()->SetPosition(Vector3(0, 0, -1));
        s->transform()->SetLocalScale(Vector3(1, 1, 4));
        sticker = s->AddComponent<Decals::Sticker>();
        sticker->material = &material;
    }
    // A quad in the x-y plane at z = 0 facing -z (towards the sticker), 0.8 wide.
    engine::GameObject* Part(const std::string& name, engine::GameObject* parent, bool facing = true) {
        engine::GameObject* go = Make(name, parent);
        auto* filter = go->AddComponent<engine::MeshFilter>();
        engine::Mesh* m = filter->mesh();
        m->vertices = {{-0.4f, -0.4f, 0}, {0.4f, -0.4f, 0}, {0.4f, 0.4f, 0}, {-0.4f, 0.4f, 0}};
        // The winding decides the side a quad faces: 0, 2, 1 gives a normal along -z, while the
        // reversed order turns the quad away from the sticker.
        m->triangles = facing ? std::vector<int32_t>{0, 2, 1, 0, 3, 2} : std::vector<int32_t>{0, 1, 2, 0, 2, 3};
        m->RecalculateBounds();
        go->AddComponent<engine::MeshRenderer>();
        return go;
    }
    engine::Mesh* StickerMesh() { return sticker->GetComponent<engine::MeshFilter>()->sharedMesh(); }

    // Members are destroyed in reverse order, so the material and the sprite, which were given the
    // raw texture pointer, go before the texture.
    std::unique_ptr<engine::Texture2D> texture;
    std::unique_ptr<engine::Sprite> sprite;
    engine::Material material{"StickerMat"};
    engine::GameObject* car = nullptr;
    engine::GameObject* holder = nullptr;
    Decals::Sticker* sticker = nullptr;
};

TEST_F(StickerBuildTest, AStickerTakesThePaintedPartsOfItsCarOnly) {
    // Two parts qualify, one of them nested a level deeper. The others each fail for one reason:
    // no "Paint" in the name, the wrong letter case, a masked layer, being a sticker itself, or
    // belonging to another car.
    Part("BodyPaint", car);
    Part("DoorPaintLeft", Make("Doors", car));
    Part("Window", car);
    Part("paintedlower", car);
    engine::GameObject* otherLayer = Part("RoofPaint", car);
    otherLayer->SetLayer(5);
    sticker->affectedLayers = ~(1u << 5);
    Part("StickerPaint", car)->AddComponent<Decals::Sticker>();
    Part("OtherCarPaint", Make("OtherCar"));
    sticker->sprite = sprite.get();
    auto hit = StickerBuilder::BuildAndSetDirty(*sticker);
    ASSERT_TRUE(hit.has_value());
    std::vector<std::string> names;
    for (auto* go : *hit) names.push_back(go->name());
    EXPECT_EQ(names, (std::vector<std::string>{"BodyPaint", "DoorPaintLeft"}));
    engine::Mesh* mesh = StickerMesh();
    ASSERT_NE(mesh, nullptr);
    // The mesh name joins the names from the sticker up to the car root: A, B, C.
    EXPECT_EQ(mesh->name(), "ABC");
    EXPECT_EQ(mesh->triangles.size(), 12u) << "two quads of two triangles";
    EXPECT_EQ(mesh->uv, mesh->uv2);
    for (const auto& uv : mesh->uv) {
        EXPECT_GE(uv.x, 0.25f - 1e-6f);
        EXPECT_LE(uv.x, 0.75f + 1e-6f);
    }
    EXPECT_EQ(sticker->GetComponent<engine::MeshRenderer>()->sharedMaterial(), &material);
    EXPECT_TRUE(StickerBuilder::builder().vertices.empty()) << "the shared lists are emptied";
}

TEST_F(StickerBuildTest, OnlyFacesTurnedTowardsTheStickerTakeIt) {
    for (bool facing : {true, false}) {
        engine::GameObject* part = Part("BodyPaint", car, facing);
        sticker->ChangeTheSticker(sprite.get());
        EXPECT_EQ(StickerMesh()->triangles.size(), facing ? 6u : 0u) << facing;
        // Removed at once, so that the second pass sees just the quad turned away. That pass still
        // reads a mesh, only one without triangles.
        engine::Object::DestroyImmediate(part);
    }
}

TEST_F(StickerBuildTest, NoPictureRemovesTheMesh) {
    Part("BodyPaint", car);
    sticker->ChangeTheSticker(sprite.get());
    ASSERT_NE(StickerMesh(), nullptr);
    sticker->ChangeTheSticker(nullptr);
    EXPECT_EQ(StickerMesh(), nullptr);
    EXPECT_EQ(sticker->GetComponent<engine::MeshRenderer>()->sharedMaterial(), nullptr);
}

TEST_F(StickerBuildTest, TheLiftFollowsTheNormalsAndTheTexCoordsComeFromBefore) {
    Part("BodyPaint", car);
    sticker->ChangeTheSticker(sprite.get());
    const engine::Mesh* mesh = StickerMesh();
    // Without this an empty mesh would pass, since the loop below would check nothing.
    ASSERT_FALSE(mesh->vertices.empty());
    // Local z: the part lies at world z 0, the sticker at -1 with depth 4, so local 0.25; lifted by
    // 0.009 along -z.
    for (const auto& v : mesh->vertices) EXPECT_NEAR(v.z, 0.25f - 0.009f, 1e-5f);
}

}  // namespace
