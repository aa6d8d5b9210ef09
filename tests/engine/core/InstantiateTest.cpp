/*
 * Checks that Instantiate copies a whole object tree with its names, tag, layer, local poses,
 * active flags and registered component fields. Handles that point into the copied tree must lead
 * to the matching copy, while those that point outside keep their target. Other tests cover when a
 * copy wakes and where it is placed, and the last one checks the transform arithmetic that
 * placement rests on. Tests that look at wake-up calls clear the shared journal just before
 * copying.
 */
#include <gtest/gtest.h>

#include "CoreTestComponents.h"
#include "support/HeadlessFixture.h"

using namespace engine;
using coretest::Journal;
using coretest::Recorder;

namespace {

class InstantiateTest : public testsupport::HeadlessTest {
protected:
    // The journal is a static that outlives each test, so entries from the one before must go.
    InstantiateTest() { Journal().clear(); }
};

TEST_F(InstantiateTest, CopiesTheSubtreeWithRegisteredFieldsAndRemapsInnerReferences) {
    GameObject* outside = Make("Outside");
    GameObject* root = Make("Car");
    root->SetTag("Player");
    root->SetLayer(10);
    GameObject* wheel = Make("Wheel", root);
    wheel->transform()->SetLocalPosition({1, 2, 3});
    auto* rr = root->AddComponent<Recorder>();
    auto* wr = wheel->AddComponent<Recorder>();
    rr->counter = 7;
    rr->speed = 2.5f;
    rr->label = "red";
    rr->target = wheel;         // inside: remapped
    rr->peer = wr;              // inside component: remapped
    // One outside and one inside target in the same vector, so the choice to remap has to be made
    // for each element.
    rr->targets = {outside, wheel};
    wr->target = outside;       // outside: kept

    GameObject* copy = runtime().Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    // The suffix goes on the copied root alone; children keep their names, as the wheel shows
    // below.
    EXPECT_EQ(copy->name(), "Car(Clone)");
    EXPECT_EQ(copy->tag(), "Player");
    EXPECT_EQ(copy->layer(), 10);
    ASSERT_EQ(copy->transform()->childCount(), 1);
    GameObject* copyWheel = copy->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(copyWheel->name(), "Wheel");
    EXPECT_EQ(copyWheel->transform()->localPosition(), Vector3(1, 2, 3));

    auto* cr = copy->GetComponent<Recorder>();
    auto* cwr = copyWheel->GetComponent<Recorder>();
    ASSERT_NE(cr, nullptr);
    ASSERT_NE(cwr, nullptr);
    EXPECT_NE(cr, rr);
    EXPECT_EQ(cr->counter, 7);
    EXPECT_EQ(cr->speed, 2.5f);
    EXPECT_EQ(cr->label, "red");
    EXPECT_EQ(cr->target.Get(), copyWheel);
    EXPECT_EQ(cr->peer.Get(), cwr);
    ASSERT_EQ(cr->targets.size(), 2u);
    EXPECT_EQ(cr->targets[0].Get(), outside);
    EXPECT_EQ(cr->targets[1].Get(), copyWheel);
    EXPECT_EQ(cwr->target.Get(), outside);
    // The original is untouched.
    EXPECT_EQ(rr->target.Get(), wheel);
}

TEST_F(InstantiateTest, CopyOfActiveObjectAwakesDuringInstantiate) {
    GameObject* src = Make("Src");
    src->AddComponent<Recorder>();
    // Drops the Awake and OnEnable that the source wrote when its recorder was added.
    Journal().clear();
    GameObject* copy = runtime().Instantiate(*src);
    EXPECT_TRUE(copy->activeInHierarchy());
    // Start is absent because no frame has run. The entries also show that the copy already had
    // its new name when Awake was called.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Src(Clone).Awake", "Src(Clone).OnEnable"}));
}

TEST_F(InstantiateTest, CopyUnderParentKeepsLocalPoseAndWorldVariantPlacesIt) {
    GameObject* parent = Make("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* src = Make("Src");
    src->transform()->SetPosition({0, 0, 5});
    // The source has no parent, so its local position is (0, 0, 5). The copy keeps that under a
    // parent at x = 10 and so lands at (10, 0, 5).
    GameObject* local = runtime().Instantiate(*src, parent->transform());
    EXPECT_EQ(local->transform()->localPosition(), Vector3(0, 0, 5));
    EXPECT_EQ(local->transform()->position(), Vector3(10, 0, 5));
    GameObject* placed = runtime().Instantiate(*src, Vector3(1, 2, 3), Quaternion::identity());
    EXPECT_EQ(placed->transform()->position(), Vector3(1, 2, 3));
}

TEST_F(InstantiateTest, InactiveChildStaysInactiveInTheCopy) {
    GameObject* src = Make("Src");
    GameObject* hidden = Make("Hidden", src);
    hidden->AddComponent<Recorder>();
    hidden->SetActive(false);
    // Cleared after the deactivation, since switching the original off writes to the journal too.
    Journal().clear();
    GameObject* copy = runtime().Instantiate(*src);
    GameObject* copyHidden = copy->transform()->Find("Hidden")->gameObject();
    EXPECT_FALSE(copyHidden->activeSelf());
    EXPECT_FALSE(copyHidden->activeInHierarchy());
    EXPECT_TRUE(Journal().empty());
}

TEST_F(InstantiateTest, TransformHierarchyComputesWorldPoses) {
    GameObject* a = Make("a");
    GameObject* b = Make("b", a);
    a->transform()->SetPosition({0, 0, 10});
    a->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    b->transform()->SetLocalPosition({0, 0, 1});
    // A 90 degree turn about y takes local +z to world +x, so b's offset (0, 0, 1) becomes (1, 0,
    // 0), and adding a's position gives (1, 0, 10).
    Vector3 p = b->transform()->position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5);
    EXPECT_NEAR(p.z, 10.0f, 1e-5);
    Vector3 back = a->transform()->InverseTransformPoint(p);
    EXPECT_NEAR(back.z, 1.0f, 1e-5);
    // Reparenting with world position kept.
    b->transform()->SetParent(nullptr, true);
    // Without a parent, local and world position are the same, so the kept world x of 1 must now
    // be stored as the local one.
    EXPECT_NEAR(b->transform()->localPosition().x, 1.0f, 1e-5);
    a->transform()->SetPosition({100, 0, 0});
    EXPECT_NEAR(b->transform()->position().x, 1.0f, 1e-5) << "b no longer follows a";
}

}  // namespace
