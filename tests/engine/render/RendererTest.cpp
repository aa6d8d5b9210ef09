/*
 * Covers what a renderer derives from its neighbours and what it owns. Its mesh comes from the
 * filter on the same object and its world bounds from that mesh and the transform, so both have to
 * follow later changes. Materials and meshes start out shared; asking through material(),
 * materials() or mesh() makes a private copy once and puts it in the slot, while the shared
 * accessors only read. The later tests follow those copies through reassignment, destruction and
 * cloning, using handles that turn false when their target is gone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RenderTestSupport.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace {

void ExpectNearPoint(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class RendererTest : public testsupport::HeadlessTest {
protected:
    // The object gets the mesh by raw pointer and the caller keeps it alive; the tests hold it in
    // a unique_ptr for the length of the test.
    MeshRenderer* MakeDrawn(const std::string& name, Mesh* mesh, GameObject* parent = nullptr) {
        GameObject* go = Make(name, parent);
        go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        return go->AddComponent<MeshRenderer>();
    }
};

TEST_F(RendererTest, BoundsFollowTheMeshThroughTheWorldTransform) {
    // Off-centre mesh, so that a wrong pivot shows.
    auto box = rendertest::MakeBox({0, 0, 0}, {2, 1, 4});
    struct Case {
        const char* what;
        Vector3 parentPos, parentEuler, parentScale;
        Vector3 pos, euler, scale;
    };
    const Vector3 one = Vector3::one(), zero = Vector3::zero();
    // The box spans 2 by 1 by 4 from its pivot. A quarter turn swaps the footprint to 4 by 2; the
    // uneven scale gives x 0 to 6, y 1 to 1.5 and z 0 to 8. Mirroring puts x at -2 to 0, so
    // minimum and maximum must still come out in order.
    const Case cases[] = {
        {"untouched", zero, zero, one, zero, zero, one},
        {"moved", zero, zero, one, {10, -2, 300}, zero, one},
        {"quarter turn about up", zero, zero, one, {1, 0, 0}, {0, 90, 0}, one},
        {"oblique turn grows the box", zero, zero, one, zero, {30, 45, 10}, one},
        {"uneven scale", zero, zero, one, {0, 1, 0}, zero, {3, 0.5f, 2}},
        {"mirrored", zero, zero, one, zero, zero, {-1, 1, 1}},
        {"under a moved, turned and scaled parent", {5, 0, 50}, {0, -60, 0}, {2, 2, 2}, {1, 1, 1}, {0, 20, 0}, one},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* parent = Make("Parent");
        parent->transform()->SetLocalPosition(c.parentPos);
        parent->transform()->SetLocalEulerAngles(c.parentEuler);
        parent->transform()->SetLocalScale(c.parentScale);
        MeshRenderer* r = MakeDrawn("Box", box.get(), parent);
        Transform* t = r->transform();
        t->SetLocalPosition(c.pos);
        t->SetLocalEulerAngles(c.euler);
        t->SetLocalScale(c.scale);

        // Oracle: every corner carried to world space, then the box around them.
        Bounds want;
        for (int i = 0; i < 8; ++i) {
            Vector3 corner(i & 1 ? 2.0f : 0.0f, i & 2 ? 1.0f : 0.0f, i & 4 ? 4.0f : 0.0f);
            Vector3 w = t->TransformPoint(corner);
            // The first corner seeds the box as a point, so that nothing but the corners can widen
            // it.
            if (i == 0)
                want = Bounds(w, Vector3());
            else
                want.Encapsulate(w);
        }
        Bounds got = r->bounds();
        ExpectNearPoint(got.min(), want.min());
        ExpectNearPoint(got.max(), want.max());
        // Takes the child renderer along with the parent, while the mesh, held by the test, serves
        // the next case.
        runtime().DestroyImmediate(parent);
    }
}

TEST_F(RendererTest, WithoutAMeshTheBoundsAreAnEmptyBoxAtTheObject) {
    GameObject* bare = Make("Bare");
    bare->transform()->SetPosition({3, 4, 5});
    auto* noFilter = bare->AddComponent<MeshRenderer>();
    EXPECT_EQ(noFilter->bounds(), Bounds({3, 4, 5}, Vector3()));

    GameObject* empty = Make("Empty");
    empty->transform()->SetPosition({-1, 0, 2});
    empty->AddComponent<MeshFilter>();
    auto* noMesh = empty->AddComponent<MeshRenderer>();
    EXPECT_EQ(noMesh->bounds(), Bounds({-1, 0, 2}, Vector3()));
}

TEST_F(RendererTest, FindsItsFilterWhicheverComesFirstAndWhenItIsReplaced) {
    auto a = rendertest::MakeBox({0, 0, 0}, {1, 1, 1});
    auto b = rendertest::MakeBox({0, 0, 0}, {2, 2, 2});
    GameObject* go = Make("Late filter");
    auto* r = go->AddComponent<MeshRenderer>();
    // The renderer exists before any filter does, so it cannot settle the lookup once when it is
    // added.
    EXPECT_EQ(r->mesh(), nullptr);
    auto* f = go->AddComponent<MeshFilter>();
    f->SetSharedMesh(a.get());
    EXPECT_EQ(r->filter(), f);
    EXPECT_EQ(r->mesh(), a.get());

    // The renderer must drop the destroyed filter at once and then pick up a different one,
    // instead of keeping what it found earlier.
    runtime().DestroyImmediate(f);
    EXPECT_EQ(r->mesh(), nullptr);
    go->AddComponent<MeshFilter>()->SetSharedMesh(b.get());
    EXPECT_EQ(r->mesh(), b.get());
}

TEST_F(RendererTest, PerRendererMaterialsAreCopiesThatLeaveTheSharedOneAlone) {
    auto box = rendertest::MakeBox({0, 0, 0}, {1, 1, 1});
    Material paint("Paint", "Standard");
    paint.SetColor(Color::white());
    MeshRenderer* a = MakeDrawn("A", box.get());
    MeshRenderer* b = MakeDrawn("B", box.get());
    a->SetSharedMaterial(&paint);
    b->SetSharedMaterial(&paint);
    uint32_t paintVersion = paint.version();

    // First access makes the copy. Recolouring it below must leave both the colour and the version
    // of paint as they were.
    Material* own = a->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &paint);
    EXPECT_EQ(own->name(), "Paint (Instance)");
    EXPECT_TRUE(a->OwnsMaterial(own));
    own->SetColor(Color::red());
    EXPECT_EQ(paint.color(), Color::white());
    EXPECT_EQ(paint.version(), paintVersion);
    EXPECT_EQ(a->material(), own) << "made once";
    EXPECT_EQ(a->sharedMaterial(), own) << "the copy now fills the slot";
    EXPECT_EQ(b->sharedMaterial(), &paint) << "other renderers keep the shared material";

    // The second renderer copies from paint, which is still white, and not from the first one's
    // red copy.
    Material* bOwn = b->material();
    EXPECT_NE(bOwn, own);
    EXPECT_EQ(bOwn->color(), Color::white());
}

TEST_F(RendererTest, MaterialsCopiesEverySlotOnceAndEmptySlotsStayEmpty) {
    Material body("Body"), glass("Glass");
    GameObject* go = Make("Car");
    auto* r = go->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->material(), nullptr) << "no slots, no copy";
    r->SetSharedMaterials({&body, nullptr, &glass});
    // The empty middle slot keeps its place, so the results still line up with the slots that were
    // set; a second call returns the same copies.
    const auto& mats = r->materials();
    ASSERT_EQ(mats.size(), 3u);
    EXPECT_TRUE(r->OwnsMaterial(mats[0]));
    EXPECT_EQ(mats[1].Get(), nullptr);
    EXPECT_TRUE(r->OwnsMaterial(mats[2]));
    EXPECT_EQ(mats[2]->name(), "Glass (Instance)");
    Material* first = mats[0];
    EXPECT_EQ(r->materials()[0].Get(), first);
    EXPECT_EQ(r->material(), first);
}

TEST_F(RendererTest, ACopyGoesWithItsRendererOrWhenItsSlotIsReassigned) {
    Material paint("Paint"), other("Other");
    GameObject* go = Make("Car");
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(&paint);
    // A handle rather than a pointer, because the test asks about the copy after it has been
    // destroyed.
    Handle<Material> copy = r->material();
    ASSERT_TRUE(copy);
    // Replacing the slot destroys the private copy immediately, with no frame run in between.
    r->SetSharedMaterial(&other);
    EXPECT_FALSE(copy) << "nothing refers to the copy any more";
    EXPECT_EQ(r->sharedMaterial(), &other);

    Handle<Material> second = r->material();
    ASSERT_TRUE(second);
    runtime().DestroyImmediate(go);
    EXPECT_FALSE(second);
    EXPECT_EQ(paint.name(), "Paint") << "shared materials outlive the renderer";
}

TEST_F(RendererTest, InstantiateGivesTheCopyItsOwnMaterialCopiesAndMeshCopies) {
    auto box = rendertest::MakeBox({0, 0, 0}, {1, 1, 1});
    Material shared("Shared"), paint("Paint");
    GameObject* original = Make("Car");
    auto* filter = original->AddComponent<MeshFilter>();
    filter->SetSharedMesh(box.get());
    auto* r = original->AddComponent<MeshRenderer>();
    r->SetSharedMaterials({&shared, &paint});
    // Leaves a private copy in slot 0 and the shared paint in slot 1, so the clone has to treat
    // the two slots differently.
    r->material();  // slot 0 only
    // mesh() first gives the filter its own mesh; the edited vertex then shows that the clone
    // copies this mesh and not the box it came from.
    filter->mesh()->vertices[0] = {-5, 0, 0};
    r->lightmapIndex = 3;
    r->sortingOrder = 8;
    r->shadowCastingMode = ShadowCastingMode::Off;
    r->receiveShadows = false;

    GameObject* clone = runtime().Instantiate(*original);
    auto* cr = clone->GetComponent<MeshRenderer>();
    auto* cf = clone->GetComponent<MeshFilter>();
    ASSERT_NE(cr, nullptr);
    ASSERT_NE(cf, nullptr);
    EXPECT_EQ(cr->lightmapIndex, 3);
    EXPECT_EQ(cr->sortingOrder, 8);
    EXPECT_EQ(cr->shadowCastingMode, ShadowCastingMode::Off);
    EXPECT_FALSE(cr->receiveShadows);
    ASSERT_EQ(cr->materialCount(), 2);
    EXPECT_NE(cr->sharedMaterials()[0].Get(), r->sharedMaterials()[0].Get());
    EXPECT_TRUE(cr->OwnsMaterial(cr->sharedMaterials()[0]));
    EXPECT_EQ(cr->sharedMaterials()[1].Get(), &paint) << "a shared slot stays shared";
    EXPECT_TRUE(cf->OwnsMesh());
    EXPECT_NE(cf->sharedMesh(), filter->sharedMesh());
    EXPECT_EQ(cf->sharedMesh()->vertices[0], Vector3(-5, 0, 0));
    EXPECT_EQ(cr->mesh(), cf->sharedMesh());

    // Destroying the original takes its private material and mesh with it. A clone that merely
    // pointed at them would lose both here.
    runtime().DestroyImmediate(original);
    ASSERT_NE(cr->sharedMaterial(), nullptr) << "the copy keeps its look when the original goes";
    ASSERT_NE(cf->sharedMesh(), nullptr);
    EXPECT_EQ(cf->sharedMesh()->vertexCount(), 8);
}

TEST_F(RendererTest, MeshFilterMakesItsOwnMeshOnFirstAccess) {
    auto box = rendertest::MakeBox({0, 0, 0}, {1, 1, 1});
    GameObject* go = Make("Sticker");
    auto* f = go->AddComponent<MeshFilter>();
    f->SetSharedMesh(box.get());
    EXPECT_FALSE(f->OwnsMesh());
    // Asking for mesh() turns the shared mesh into an owned copy, after which sharedMesh() returns
    // that copy as well.
    Handle<Mesh> own = f->mesh();
    ASSERT_TRUE(own);
    EXPECT_NE(own.Get(), box.get());
    EXPECT_EQ(own->name(), "Box Instance");
    EXPECT_EQ(f->sharedMesh(), own.Get());
    EXPECT_EQ(f->mesh(), own.Get());
    own->Clear();
    EXPECT_EQ(box->vertexCount(), 8) << "the shared mesh is untouched";

    f->SetSharedMesh(nullptr);
    EXPECT_FALSE(own) << "the filter's own mesh goes when replaced";
    // With no mesh to copy from, mesh() still returns a usable object, one with no vertices.
    Mesh* fresh = f->mesh();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->vertexCount(), 0) << "without a shared mesh the own mesh starts empty";
}

}  // namespace
