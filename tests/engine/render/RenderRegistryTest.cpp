/*
 * Checks that the registry's lists of mesh renderers, cameras and lights hold the enabled
 * components on active objects, in the order in which they were switched on. The tests toggle
 * components, objects and parents, then compare the whole list, order included. The lists are
 * static state shared by the tests, so each test needs them empty at its start, which the fixture
 * asserts. Two further tests cover the version counter and the absence of allocations once the
 * lists have grown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace {

class RenderRegistryTest : public testsupport::HeadlessTest {
protected:
    // A leftover component would spoil the exact comparisons in the tests, so a fatal assertion
    // here keeps the test body from running at all.
    void SetUp() override {
        ASSERT_TRUE(RenderRegistry::MeshRenderers().empty()) << "an earlier test left renderers listed";
        ASSERT_TRUE(RenderRegistry::Cameras().empty());
        ASSERT_TRUE(RenderRegistry::Lights().empty());
    }
    MeshRenderer* Renderer(const std::string& name, GameObject* parent = nullptr) {
        return Make(name, parent)->AddComponent<MeshRenderer>();
    }
    // Returned by value, so a comparison works on a snapshot that later toggles cannot change.
    static std::vector<MeshRenderer*> Listed() { return RenderRegistry::MeshRenderers(); }
};

TEST_F(RenderRegistryTest, ListsOnlyEnabledRenderersOnActiveObjects) {
    MeshRenderer* shown = Renderer("Shown");
    MeshRenderer* disabled = Renderer("Disabled");
    disabled->SetEnabled(false);
    MeshRenderer* inactive = Renderer("Inactive");
    inactive->gameObject()->SetActive(false);
    GameObject* hiddenParent = Make("Hidden parent");
    hiddenParent->SetActive(false);
    // Its own object stays switched on; the inactive parent alone must keep it off the list.
    MeshRenderer* underHidden = Renderer("Under hidden", hiddenParent);
    GameObject* tpl = MakeTemplate("Template");
    tpl->SetActive(true);  // templates never become active
    MeshRenderer* onTemplate = tpl->AddComponent<MeshRenderer>();

    EXPECT_EQ(Listed(), (std::vector<MeshRenderer*>{shown}));
    EXPECT_TRUE(shown->isDrawn());
    for (MeshRenderer* r : {disabled, inactive, underHidden, onTemplate}) EXPECT_FALSE(r->isDrawn()) << r->name();

    // The template itself stays inactive, but its instance is an ordinary object, so the copied
    // renderer joins the list behind shown.
    GameObject* copy = runtime().Instantiate(*tpl);
    auto* copied = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(Listed(), (std::vector<MeshRenderer*>{shown, copied})) << "a copy of a template is drawn";
}

TEST_F(RenderRegistryTest, FollowsActivationOfTheObjectAndItsAncestors) {
    GameObject* block = Make("Block");
    MeshRenderer* road = Renderer("Road", block);
    MeshRenderer* tree = Renderer("Tree", block);
    MeshRenderer* sign = Renderer("Sign");
    EXPECT_EQ(Listed(), (std::vector<MeshRenderer*>{road, tree, sign}));

    block->SetActive(false);
    EXPECT_EQ(Listed(), (std::vector<MeshRenderer*>{sign}));
    // tree is switched off by itself while block is inactive. Reactivating block therefore brings
    // back road alone, and tree has to wait for its own object.
    tree->gameObject()->SetActive(false);
    block->SetActive(true);
    EXPECT_EQ(Listed(), (std::vector<MeshRenderer*>{sign, road})) << "switched on again: listed at the end";
    tree->gameObject()->SetActive(true);
    EXPECT_EQ(Listed(), (std::vector<MeshRenderer*>{sign, road, tree}));

    // Moving under an inactive parent hides it too.
    GameObject* parked = Make("Parked");
    parked->SetActive(false);
    // The change of parent must cause the removal by itself: sign's own object stays switched on
    // and no SetActive call follows.
    sign->transform()->SetParent(parked->transform());
    EXPECT_EQ(Listed(), (std::vector<MeshRenderer*>{road, tree}));
}

TEST_F(RenderRegistryTest, FollowsEnablingAndKeepsTheOrderOfTheRest) {
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 6; ++i) rs.push_back(Renderer("R" + std::to_string(i)));
    // Taking 1, 3 and 4 out of 0 to 5 must leave 0, 2, 5. Filling each gap with the last element
    // would give 0, 5, 2 instead, so this catches a removal that does not keep the order.
    rs[1]->SetEnabled(false);
    rs[3]->SetEnabled(false);
    rs[4]->SetEnabled(false);
    EXPECT_EQ(Listed(), (std::vector<MeshRenderer*>{rs[0], rs[2], rs[5]}));
    rs[3]->SetEnabled(true);
    rs[3]->SetEnabled(true);  // twice is once
    EXPECT_EQ(Listed(), (std::vector<MeshRenderer*>{rs[0], rs[2], rs[5], rs[3]}));
    // 5 leaves from within the list and 1 joins at the end, so 0, 2, 5, 3 becomes 0, 2, 3, 1.
    rs[5]->SetEnabled(false);
    rs[1]->SetEnabled(true);
    EXPECT_EQ(Listed(), (std::vector<MeshRenderer*>{rs[0], rs[2], rs[3], rs[1]}));

    // Disabled while inactive stays off when the object comes back.
    rs[0]->gameObject()->SetActive(false);
    rs[0]->SetEnabled(false);
    rs[0]->gameObject()->SetActive(true);
    EXPECT_EQ(Listed(), (std::vector<MeshRenderer*>{rs[2], rs[3], rs[1]}));
}

TEST_F(RenderRegistryTest, FollowsDestructionDeferredAndImmediate) {
    MeshRenderer* a = Renderer("A");
    MeshRenderer* b = Renderer("B");
    MeshRenderer* c = Renderer("C");
    GameObject* parent = Make("Parent");
    MeshRenderer* child = Renderer("Child", parent);

    // Destroy is deferred: b stays listed until Frames(1) completes the frame. The
    // DestroyImmediate calls further down must show in the list at once.
    runtime().Destroy(b->gameObject());
    EXPECT_EQ(Listed(), (std::vector<MeshRenderer*>{a, b, c, child})) << "until the end of the frame";
    Frames(1);
    EXPECT_EQ(Listed(), (std::vector<MeshRenderer*>{a, c, child}));

    runtime().DestroyImmediate(a);  // the component alone
    EXPECT_EQ(Listed(), (std::vector<MeshRenderer*>{c, child}));
    EXPECT_NE(GameObject::Find("A"), nullptr);

    // The child object goes with its parent, and its renderer must leave the list in the same
    // call.
    runtime().DestroyImmediate(parent);
    EXPECT_EQ(Listed(), (std::vector<MeshRenderer*>{c}));

    // A renderer destroyed while hidden was never listed and leaves nothing behind.
    c->gameObject()->SetActive(false);
    runtime().DestroyImmediate(c->gameObject());
    EXPECT_TRUE(Listed().empty());
}

TEST_F(RenderRegistryTest, CamerasAndLightsAreListedTheSameWay) {
    // Lets one sequence of steps run against both lists. The lambdas hide the component type:
    // listed copies the typed pointers into Behaviour pointers, because a vector of Camera
    // pointers cannot be compared with a vector of Behaviour pointers.
    struct Kind {
        const char* what;
        std::function<Behaviour*(GameObject*)> add;
        std::function<std::vector<Behaviour*>()> listed;
    };
    const Kind kinds[] = {
        {"camera", [](GameObject* g) { return g->AddComponent<Camera>(); },
         [] { return std::vector<Behaviour*>(RenderRegistry::Cameras().begin(), RenderRegistry::Cameras().end()); }},
        {"light", [](GameObject* g) { return g->AddComponent<Light>(); },
         [] { return std::vector<Behaviour*>(RenderRegistry::Lights().begin(), RenderRegistry::Lights().end()); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        GameObject* rig = Make("Rig");
        Behaviour* a = k.add(rig);
        Behaviour* b = k.add(Make("B", rig));
        Behaviour* c = k.add(Make("C"));
        EXPECT_EQ(k.listed(), (std::vector<Behaviour*>{a, b, c}));
        b->SetEnabled(false);
        EXPECT_EQ(k.listed(), (std::vector<Behaviour*>{a, c}));
        rig->SetActive(false);
        EXPECT_EQ(k.listed(), (std::vector<Behaviour*>{c}));
        // b is enabled while its ancestor rig is off, so it must not be listed yet. When rig
        // returns, a and b join behind c, parent before child.
        b->SetEnabled(true);
        EXPECT_EQ(k.listed(), (std::vector<Behaviour*>{c}));
        rig->SetActive(true);
        EXPECT_EQ(k.listed(), (std::vector<Behaviour*>{c, a, b}));
        runtime().DestroyImmediate(c->gameObject());
        EXPECT_EQ(k.listed(), (std::vector<Behaviour*>{a, b}));
        runtime().DestroyImmediate(rig);
        EXPECT_TRUE(k.listed().empty());
    }
}

TEST_F(RenderRegistryTest, VersionMovesOnlyWhenAListChanges) {
    MeshRenderer* r = Renderer("R");
    uint64_t v = RenderRegistry::version();
    // Enabling an enabled renderer and reading the list change nothing. If the version moved here,
    // a caller comparing versions would see a change that never happened.
    r->SetEnabled(true);
    (void)RenderRegistry::MeshRenderers();
    EXPECT_EQ(RenderRegistry::version(), v);
    r->SetEnabled(false);
    EXPECT_GT(RenderRegistry::version(), v);
    v = RenderRegistry::version();
    // The same counter covers the other lists: adding a light moves the version that the renderer
    // moved before.
    Make("Light")->AddComponent<Light>();
    EXPECT_GT(RenderRegistry::version(), v);
}

TEST_F(RenderRegistryTest, TogglingAndWalkingAllocateNothingOnceWarm) {
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 200; ++i) rs.push_back(Renderer("R"));
    Camera* cam = Make("Cam")->AddComponent<Camera>();
    cam->gameObject()->SetTag("MainCamera");
    GameObject* block = rs[10]->gameObject();
    // Renderers 11 to 39 become children of the object of renderer 10, so one SetActive on block
    // adds or removes 30 entries.
    for (int i = 11; i < 40; ++i) rs[i]->transform()->SetParent(block->transform());
    // Renderers 100 to 149 are enabled when n + i is even, so from one frame to the next 25 of
    // them leave and the other 25 return. The 30 renderers of block are listed for even n and gone
    // for odd n.
    auto frame = [&](int n) {
        size_t drawn = 0;
        for (int i = 0; i < 50; ++i) rs[100 + i]->SetEnabled(((n + i) & 1) == 0);
        block->SetActive((n & 1) == 0);
        for (MeshRenderer* r : RenderRegistry::MeshRenderers()) drawn += r->isDrawn();
        for (Camera* c : RenderRegistry::Cameras()) drawn += c == Camera::main();
        return drawn;
    };
    size_t total = 0;
    for (int n = 0; n < 8; ++n) total += frame(n);  // lists grow to their working size
    // The eight frames before this ran both parities four times, so what is counted from here on
    // would recur in steady use. Nothing between this line and the check may build a vector or
    // string of its own, or it would be counted too.
    testsupport::AllocationScope scope;
    for (int n = 0; n < 100; ++n) total += frame(n);
    EXPECT_EQ(scope.Count(), 0u);
    // Shows that the walks really visited entries; empty lists would pass the allocation check for
    // nothing.
    EXPECT_GT(total, 0u);
}

}  // namespace
