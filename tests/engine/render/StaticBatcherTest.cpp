/*
 * Tests merging the parts of a block into combined meshes drawn by child objects named "Static
 * batch". Part builds the blocks, Combine groups suitable parts and switches their own drawing
 * off, and the fixture's Batches helper finds the result under the root. The table settles which
 * parts may merge; the other tests check the merged geometry, the reuse of meshes between copies
 * of a block, and the simulation hash. The StaticBatcher::Batches object passed to Combine carries
 * the meshes from one call to the next, so passing the same one is what makes sharing possible.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/Runtime.h"
#include "engine/core/StateHash.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/StaticBatcher.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace {

// A block of road: a root with parts below it, as content lays them out.
class StaticBatcherTest : public testsupport::HeadlessTest {
public:  // the table's builders reach the fixture
    using HeadlessTest::Make;
    // The small box is 2 by 2 by 2 and the long one 4 by 1 by 100, one compact and one far too
    // long for a soft shadow. Glass is moved to the transparent queue by hand, while smoke is told
    // apart by nothing but its shader name.
    StaticBatcherTest()
        : _small(rendertest::MakeBox({-1, 0, -1}, {1, 2, 1})),
          _long(rendertest::MakeBox({-2, 0, 0}, {2, 1, 100})),
          _stone("Stone", "Standard"),
          _glass("Glass", "Standard"),
          _glow("Glow", "Unlit"),
          _smoke("Smoke", "Particles/Standard Unlit") {
        _glass.SetRenderQueue(Material::QUEUE_TRANSPARENT);
    }

    // The defaults, the long mesh with shadows off, describe a part that can merge, so a test
    // spells out just what should prevent it. The position is relative to the parent.
    MeshRenderer* Part(GameObject* parent, const std::string& name, Material* material, const Vector3& at,
                       Mesh* mesh = nullptr, ShadowCastingMode shadows = ShadowCastingMode::Off) {
        GameObject* go = Make(name, parent);
        go->transform()->SetLocalPosition(at);
        go->AddComponent<MeshFilter>()->SetSharedMesh(mesh ? mesh : _long.get());
        MeshRenderer* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(material);
        r->shadowCastingMode = shadows;
        return r;
    }

    // Looks at direct children of the root alone, which is where Combine is expected to put its
    // objects, and returns them in child order.
    static std::vector<MeshRenderer*> Batches(GameObject& root) {
        std::vector<MeshRenderer*> out;
        for (Transform* c : root.transform()->Children())
            if (c->gameObject()->name() == "Static batch") out.push_back(c->gameObject()->GetComponent<MeshRenderer>());
        return out;
    }

    std::unique_ptr<Mesh> _small, _long;
    Material _stone, _glass, _glow, _smoke;
};

TEST_F(StaticBatcherTest, OnlyStaticOpaquePartsSharingAMaterialBecomeOneBatch) {
    struct Case {
        const char* what;
        // Builds the parts under the root; returns those expected to stay drawn on their own.
        std::vector<MeshRenderer*> (*build)(StaticBatcherTest&, GameObject* root);
        int batches;
        int combined;
    };
    // The builders are plain function pointers and cannot capture, so the fixture comes in as t. A
    // builder returns the parts that must still be drawn afterwards; parts that were never drawn,
    // such as disabled ones, are left out of that list.
    const Case cases[] = {
        {"two parts of one material merge",
         [](StaticBatcherTest& t, GameObject* root) -> std::vector<MeshRenderer*> {
             t.Part(root, "Road", &t._stone, {0, 0, 0});
             t.Part(root, "Kerb", &t._stone, {12, 0, 0});
             return {};
         },
         1, 2},
        {"different materials stay apart",
         [](StaticBatcherTest& t, GameObject* root) -> std::vector<MeshRenderer*> {
             // One part per material leaves nothing to merge with, so neither is touched and no
             // batch is made.
             return {t.Part(root, "Road", &t._stone, {0, 0, 0}), t.Part(root, "Lamps", &t._glow, {12, 0, 0})};
         },
         0, 0},
        {"each material merges on its own, nested parts too",
         [](StaticBatcherTest& t, GameObject* root) -> std::vector<MeshRenderer*> {
             // Scenery and Road form one batch, Glow and Neon the other: two batches, four parts.
             // Glow is a child of Scenery, so nesting under a part of another material must not
             // matter.
             MeshRenderer* scenery = t.Part(root, "Scenery", &t._stone, {0, 0, 0});
             t.Part(scenery->gameObject(), "Glow", &t._glow, {0, 5, 0});
             t.Part(root, "Road", &t._stone, {0, 0, 0});
             t.Part(root, "Neon", &t._glow, {-20, 0, 0});
             return {};
         },
         2, 4},
        {"a part below a script stays out: it may move or switch",
         [](StaticBatcherTest& t, GameObject* root) -> std::vector<MeshRenderer*> {
             t.Part(root, "Road", &t._stone, {0, 0, 0});
             t.Part(root, "Scenery", &t._stone, {0, 0, 0});
             MeshRenderer* gate = t.Part(root, "Gate", &t._stone, {0, 0, 50});
             // The component sits on Gate alone, yet Arm below it has to stay out as well, since
             // it would move along with its parent.
             gate->gameObject()->AddComponent<Animator>();
             MeshRenderer* arm = t.Part(gate->gameObject(), "Arm", &t._stone, {0, 3, 0});
             return {gate, arm};
         },
         1, 2},
        {"a pickup, found by its tag or collider and switched off when taken, stays out",
         [](StaticBatcherTest& t, GameObject* root) -> std::vector<MeshRenderer*> {
             t.Part(root, "Road", &t._stone, {0, 0, 0});
             t.Part(root, "Scenery", &t._stone, {0, 0, 0});
             GameObject* life = t.Make("Life", root);
             // The collider is on the parent and the drawn part is its child, so the exclusion
             // must reach down the hierarchy. Sign has no collider and is kept out by its tag.
             life->AddComponent<BoxCollider>();
             MeshRenderer* glow = t.Part(life, "Glow", &t._stone, {0, 1, 0});
             MeshRenderer* sign = t.Part(root, "Sign", &t._stone, {3, 0, 0});
             sign->gameObject()->SetTag("life");
             return {glow, sign};
         },
         1, 2},
        {"blended materials, switched off and inactive parts stay out",
         [](StaticBatcherTest& t, GameObject* root) -> std::vector<MeshRenderer*> {
             MeshRenderer* a = t.Part(root, "Window A", &t._glass, {0, 0, 0});
             MeshRenderer* b = t.Part(root, "Window B", &t._glass, {5, 0, 0});
             MeshRenderer* c = t.Part(root, "Smoke A", &t._smoke, {0, 0, 0});
             MeshRenderer* d = t.Part(root, "Smoke B", &t._smoke, {5, 0, 0});
             // With Off disabled and Hidden inactive, Road is the one stone part left that could
             // merge, and a single part makes no batch.
             t.Part(root, "Road", &t._stone, {0, 0, 0});
             t.Part(root, "Off", &t._stone, {1, 0, 0})->SetEnabled(false);
             t.Part(root, "Hidden", &t._stone, {2, 0, 0})->gameObject()->SetActive(false);
             return {a, b, c, d};
         },
         0, 0},
        {"compact shadow casters keep their own soft shadow",
         [](StaticBatcherTest& t, GameObject* root) -> std::vector<MeshRenderer*> {
             // Both bins cast shadows and are compact, so they stay separate although they share
             // material and mesh.
             MeshRenderer* a = t.Part(root, "Bin A", &t._stone, {0, 0, 0}, t._small.get(), ShadowCastingMode::On);
             MeshRenderer* b = t.Part(root, "Bin B", &t._stone, {4, 0, 0}, t._small.get(), ShadowCastingMode::On);
             // Too long for a soft shadow, and one without: these merge.
             t.Part(root, "Hedge", &t._stone, {8, 0, 0}, nullptr, ShadowCastingMode::On);
             t.Part(root, "Bench", &t._stone, {-4, 0, 0}, t._small.get(), ShadowCastingMode::Off);
             t.Part(root, "Bench 2", &t._stone, {-8, 0, 0}, t._small.get(), ShadowCastingMode::Off);
             return {a, b};
         },
         1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* root = Make("Block");
        const std::vector<MeshRenderer*> apart = c.build(*this, root);
        // Collected before Combine runs, so the list holds the parts and none of the batch
        // objects.
        std::vector<MeshRenderer*> before;
        root->GetComponentsInChildren(before, true);
        // A new set for each case means no mesh can be reused, which is why meshesMade must equal
        // the number of batches.
        StaticBatcher::Batches batches;
        const StaticBatcher::Result result = StaticBatcher::Combine(*root, batches);
        EXPECT_EQ(result.batches, c.batches);
        EXPECT_EQ(result.combined, c.combined);
        EXPECT_EQ(result.meshesMade, c.batches);
        EXPECT_EQ(static_cast<int>(Batches(*root).size()), c.batches);
        int inBatch = 0;
        for (MeshRenderer* r : before) {
            const bool keptApart = std::find(apart.begin(), apart.end(), r) != apart.end();
            if (keptApart) {
                EXPECT_TRUE(r->isDrawn()) << r->gameObject()->name();
            }
            // Being in a batch stops the drawing but leaves enabled alone, so code that reads or
            // sets that flag sees no difference.
            if (r->inBatch()) {
                ++inBatch;
                EXPECT_FALSE(r->isDrawn()) << r->gameObject()->name();
                EXPECT_TRUE(r->enabled()) << r->gameObject()->name();
            }
        }
        EXPECT_EQ(inBatch, c.combined);
        for (MeshRenderer* b : Batches(*root)) EXPECT_TRUE(b->isDrawn());
        Runtime::Current().Destroy(root);
        // Runs a frame after Destroy, while batches still exists, so that the block is gone before
        // the next case builds its own.
        Frames(1);
    }
}

TEST_F(StaticBatcherTest, TheBatchDrawsThePartsWhereTheyWereWithOneBoundsAroundThem) {
    GameObject* root = Make("Block");
    MeshRenderer* road = Part(root, "Road", &_stone, {0, 0, 0});
    GameObject* row = Make("Row", root);
    row->transform()->SetLocalPosition({30, 0, 10});
    row->transform()->SetLocalEulerAngles({0, 90, 0});
    MeshRenderer* turned = Part(row, "Turned", &_stone, {0, 1, 0});
    // Mirrored: the winding turns over, so the batch's triangles must be flipped back.
    MeshRenderer* mirrored = Part(root, "Mirrored", &_stone, {-30, 0, 0});
    mirrored->transform()->SetLocalScale({-1, 1, 1});
    // The root is moved and turned after the parts are placed, so vertices left in world space, or
    // in a part's own space, would come out in the wrong place.
    root->transform()->SetPosition({100, 0, 500});
    root->transform()->SetLocalEulerAngles({0, 30, 0});
    // This order has to match the order in which Combine appends the parts, because vertices and
    // triangles are compared by index below. Three boxes of 8 vertices give 24 in all.
    const MeshRenderer* parts[] = {road, turned, mirrored};
    std::vector<Vector3> expected;
    for (const MeshRenderer* p : parts)
        for (const Vector3& v : p->mesh()->vertices) expected.push_back(p->transform()->TransformPoint(v));

    StaticBatcher::Batches batches;
    StaticBatcher::Combine(*root, batches);
    std::vector<MeshRenderer*> made = Batches(*root);
    ASSERT_EQ(made.size(), 1u);
    const Mesh& mesh = *made[0]->mesh();
    ASSERT_EQ(mesh.vertices.size(), expected.size());
    // MakeBox fills in no normals, so the batch has to supply one for each vertex itself.
    ASSERT_EQ(mesh.normals.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Vector3 at = made[0]->transform()->TransformPoint(mesh.vertices[i]);
        EXPECT_NEAR((at - expected[i]).magnitude(), 0.0f, 1e-3f) << "vertex " << i;
    }
    // Every triangle faces away from its part's centre, as the box's did (boxes are convex).
    size_t first = 0;
    for (const MeshRenderer* p : parts) {
        // The box around a turned box keeps the same centre, so the middle of the world bounds is
        // the part's true centre. It is brought into the batch's space, where the combined
        // vertices are.
        const Vector3 centre = made[0]->transform()->InverseTransformPoint(p->bounds().center);
        // Each part owns a consecutive run of indices, 36 per box, so first takes the values 0, 36
        // and 72.
        const size_t count = p->mesh()->triangles.size();
        for (size_t t = first; t < first + count; t += 3) {
            Vector3 corner[3];
            for (int k = 0; k < 3; ++k) corner[k] = mesh.vertices[static_cast<size_t>(mesh.triangles[t + k])];
            // Each triangle turns the same way as in the part's own mesh, where it is not mirrored.
            const Mesh& own = *p->mesh();
            const size_t o = t - first;
            const Vector3 ownFace = Vector3::Cross(own.vertices[static_cast<size_t>(own.triangles[o + 1])] - own.vertices[static_cast<size_t>(own.triangles[o])],
                                                   own.vertices[static_cast<size_t>(own.triangles[o + 2])] - own.vertices[static_cast<size_t>(own.triangles[o])]);
            const Vector3 ownMiddle = (own.vertices[static_cast<size_t>(own.triangles[o])] + own.vertices[static_cast<size_t>(own.triangles[o + 1])] +
                                       own.vertices[static_cast<size_t>(own.triangles[o + 2])]) / 3.0f;
            // The direction is measured on the part's own mesh: the face normal is compared with
            // the line from the mesh centre to the middle of the triangle.
            const bool outwards = Vector3::Dot(ownFace, ownMiddle - own.bounds().center) > 0.0f;
            const Vector3 face = Vector3::Cross(corner[1] - corner[0], corner[2] - corner[0]);
            const Vector3 middle = (corner[0] + corner[1] + corner[2]) / 3.0f;
            // A scale of -1 on one axis reverses the side a triangle's cross product points to.
            // For Mirrored this comparison therefore holds only if Combine swapped the winding
            // back.
            EXPECT_EQ(Vector3::Dot(face, middle - centre) > 0.0f, outwards) << p->gameObject()->name() << " triangle " << o / 3;
            for (int k = 0; k < 3; ++k) {
                const Vector3& n = mesh.normals[static_cast<size_t>(mesh.triangles[t + k])];
                EXPECT_NEAR(n.magnitude(), 1.0f, 1e-3f);
                // A corner's normal blends the faces that meet there, so it is only required to
                // point away from the centre, not along one face.
                EXPECT_GT(Vector3::Dot(n, corner[k] - centre), 0.0f) << p->gameObject()->name();
            }
        }
        first += count;
    }
    const Bounds all = made[0]->bounds();
    for (const MeshRenderer* p : parts) {
        const Bounds b = p->bounds();
        // The batch is culled as one object, so its bounds must enclose each part on all three
        // axes; the margin absorbs rounding.
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(all.min()[axis], b.min()[axis] + 1e-3f) << p->gameObject()->name();
            EXPECT_GE(all.max()[axis], b.max()[axis] - 1e-3f) << p->gameObject()->name();
        }
    }
}

TEST_F(StaticBatcherTest, CopiesOfABlockFromItsPoolShareOneCombinedMesh) {
    GameObject* original = MakeTemplate("Block");
    Part(original, "Road", &_stone, {0, 0, 0});
    Part(original, "Scenery", &_stone, {0, 0, 0});
    Part(original, "Lamps", &_glow, {5, 0, 0});
    Part(original, "Signs", &_glow, {-5, 0, 0});

    StaticBatcher::Batches batches;
    GameObject* first = Runtime::Current().Instantiate(*original);
    GameObject* second = Runtime::Current().Instantiate(*original);
    // Both copies are switched on before Combine, since inactive parts are left out of batches.
    first->SetActive(true);
    second->SetActive(true);
    const StaticBatcher::Result a = StaticBatcher::Combine(*first, batches);
    const StaticBatcher::Result b = StaticBatcher::Combine(*second, batches);
    // Two materials give two groups. The first copy makes both meshes; the second makes none but
    // still gets two batch objects of its own to draw them.
    EXPECT_EQ(a.meshesMade, 2);
    EXPECT_EQ(b.meshesMade, 0);
    EXPECT_EQ(b.batches, 2);
    ASSERT_EQ(batches.size(), 2u);
    std::vector<MeshRenderer*> ofFirst = Batches(*first), ofSecond = Batches(*second);
    ASSERT_EQ(ofFirst.size(), 2u);
    ASSERT_EQ(ofSecond.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // The batch objects follow the order of the stored meshes, so index i means the same group
        // in both copies.
        EXPECT_EQ(ofFirst[i]->mesh(), batches.mesh(i));
        EXPECT_EQ(ofSecond[i]->mesh(), batches.mesh(i));
    }

    // Taken from the pool again, it is drawn by its batches, not by its parts.
    second->SetActive(false);
    second->SetActive(true);
    // Switching the block off and on must not put the four parts back in the registry. What
    // remains is one renderer for stone and one for glow.
    int drawnUnderSecond = 0;
    for (MeshRenderer* r : RenderRegistry::MeshRenderers())
        if (r->transform()->IsChildOf(second->transform())) {
            ++drawnUnderSecond;
            EXPECT_EQ(r->gameObject()->name(), "Static batch");
        }
    EXPECT_EQ(drawnUnderSecond, 2);

    // A hierarchy that groups differently gets meshes of its own instead of another's.
    GameObject* other = Make("Other block");
    // Goes through the same batches object as the earlier blocks, but three stone parts match
    // neither stored group of two, so one new mesh of 3 * 8 = 24 vertices is made.
    Part(other, "Road", &_stone, {0, 0, 0});
    Part(other, "Verge", &_stone, {15, 0, 0});
    Part(other, "Fence", &_stone, {-15, 0, 0});
    const StaticBatcher::Result c = StaticBatcher::Combine(*other, batches);
    EXPECT_EQ(c.meshesMade, 1);
    EXPECT_EQ(Batches(*other)[0]->mesh()->vertexCount(), 3 * _long->vertexCount());
    // The copies made before keep drawing theirs.
    for (MeshRenderer* r : Batches(*first)) EXPECT_NE(r->mesh(), nullptr);
}

TEST_F(StaticBatcherTest, TheSimulatedStateDoesNotSeeTheBatches) {
    GameObject* root = Make("Block");
    Part(root, "Road", &_stone, {0, 0, 0});
    Part(root, "Scenery", &_stone, {0, 0, 0});
    const uint64_t before = StateHash::Compute(runtime());
    StaticBatcher::Batches batches;
    // Insisting on one batch proves that Combine really added an object and switched parts over,
    // so the equal hashes below mean something.
    ASSERT_EQ(StaticBatcher::Combine(*root, batches).batches, 1);
    EXPECT_EQ(StateHash::Compute(runtime()), before);
}

}  // namespace
