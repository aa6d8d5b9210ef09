/*
 * Checks that a physics step picks up transforms changed by game code, and reads no others. The
 * fixture builds a small scene and steps it until nothing is left to sync; a test then touches
 * something, steps once, and looks at LastSyncReads for the cost and at a downward ray for the
 * result. LastSyncReads is about the latest step, so it has to be checked before stepping again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "PhysicsTestSupport.h"

using namespace engine;

namespace {

// A road of static blocks, a parked body, a moving one, and a body with a bumper below it: the
// sync before a step reads only what game code touched since the last one.
class TransformSyncTest : public physicstest::PhysicsTest {
public:
    void SetUp() override { Build(); }

    void Build() {
        // On a rebuild the old pointers refer to blocks that Clear has destroyed.
        blocks.clear();
        for (int i = 0; i < 6; ++i)
            blocks.push_back(StaticBox("block", Vector3(0, -0.5f, 20.0f * static_cast<float>(i)), Vector3(10, 1, 20)));
        // A child of block 0 but 20 m to its side, so a ray can meet it without the road in the
        // way.
        sign = StaticBox("sign", Vector3(20, 1, 0), Vector3(1, 1, 1), blocks[0]);
        parked = BodyBox("parked", Vector3(-20, 1, 0), Vector3(2, 2, 2));
        mover = BodyBox("mover", Vector3(-40, 1, 0), Vector3(2, 2, 2));
        mover->SetVelocity(Vector3(0, 0, 10));
        carrier = BodyBox("carrier", Vector3(40, 1, 0), Vector3(2, 2, 2));
        carrier->SetVelocity(Vector3(0, 0, 5));
        bumper = StaticBox("bumper", Vector3(40, 1, 2), Vector3(2, 1, 0.5f), carrier->gameObject());
        // Lets the new objects be read in, so that the tests start with nothing waiting to be
        // synced.
        Step(2);
    }
    void Clear() {
        // Destroyed by its own pointer, and before the blocks: it may still hang below block 0,
        // but after the re-parenting case it is a root that no block would take along.
        Object::DestroyImmediate(sign);
        for (GameObject* b : blocks) Object::DestroyImmediate(b);
        for (Rigidbody* rb : {parked, mover, carrier}) Object::DestroyImmediate(rb->gameObject());
    }

    // The collider a downward ray at (x, z) meets first, or none.
    Collider* Below(float x, float z) {
        RaycastHit hit;
        return world().Raycast(Vector3(x, 10, z), Vector3(0, -1, 0), hit, 20.0f, LayerMask(~0u), true) ? hit.collider
                                                                                                         : nullptr;
    }

    std::vector<GameObject*> blocks;
    GameObject* sign = nullptr;
    Rigidbody* parked = nullptr;
    Rigidbody* mover = nullptr;
    Rigidbody* carrier = nullptr;
    GameObject* bumper = nullptr;
};

TEST_F(TransformSyncTest, UntouchedObjectsAreNotReadAgain) {
    Step();
    EXPECT_EQ(world().LastSyncReads(), 0) << "the physics' own writes to the moving bodies do not count";
    // Reading poses is no change either.
    for (GameObject* b : blocks) (void)b->transform()->localToWorldMatrix();
    (void)bumper->transform()->position();
    Step(3);
    EXPECT_EQ(world().LastSyncReads(), 0);
    // Six steps in all: two in Build, one at the top of the test and three just now, so 10 * 6 *
    // 0.02 = 1.2 m.
    EXPECT_NEAR(mover->position().z, 10.0f * 6 * physicstest::DT, 1e-4f) << "the bodies moved on all along";
}

struct TouchCase {
    const char* name;
    // Works on the fixture through a reference to the base class, which is why the fixture's
    // members are public and not protected.
    std::function<void(TransformSyncTest&)> touch;
    int reads;  // what was touched and the colliders and bodies below it
    Vector3 probe;  // where a ray from above must now meet...
    const char* expected;  // ...this object's collider (nullptr: nothing)
};

TEST_F(TransformSyncTest, ATouchedTransformIsSyncedWithWhatHangsBelowIt) {
    // Moving block 0 costs two reads, the block and its sign; teleporting the parked body also
    // costs two, the body and its box. The scaled block no longer reaches x = 3, which its
    // original half width of 5 m covered.
    const TouchCase cases[] = {
        {"a static block moved",
         [](TransformSyncTest& t) { t.blocks[5]->transform()->SetPosition(Vector3(100, -0.5f, 0)); }, 1,
         Vector3(100, 0, 0), "block"},
        {"a block scaled to nothing wide",
         [](TransformSyncTest& t) { t.blocks[5]->transform()->SetLocalScale(Vector3(0.1f, 1, 1)); }, 1,
         Vector3(3, 0, 100), nullptr},
        {"a parent moved: its child follows",
         [](TransformSyncTest& t) { t.blocks[0]->transform()->SetPosition(Vector3(0, -0.5f, -200)); }, 2,
         Vector3(20, 0, -200), "sign"},
        {"a child re-parented, staying put", [](TransformSyncTest& t) { t.sign->transform()->SetParent(nullptr); },
         1, Vector3(20, 0, 0), "sign"},
        {"a parked body teleported by its transform",
         [](TransformSyncTest& t) { t.parked->transform()->SetPosition(Vector3(-20, 1, 60)); }, 2,
         Vector3(-20, 0, 60), "parked"},
        {"a body's child collider moved on the body",
         [](TransformSyncTest& t) { t.bumper->transform()->SetLocalPosition(Vector3(0, 0, -2)); }, 1,
         Vector3(40, 0, -1.9f), "bumper"},
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an untouched scene; the first round also replaces the one SetUp built.
        Clear();
        Build();
        // The bumper's probe goes with the carrier, to where this step takes it.
        Vector3 probe = c.probe;
        // Only the bumper case probes at x = 40. After Build the carrier is at z = 0.2 and this
        // step adds 0.1, so the probe goes from -1.9 to -1.6, inside the bumper's new span of
        // -1.95 to -1.45.
        if (probe.x == 40) probe.z += carrier->position().z + 5.0f * physicstest::DT;
        c.touch(*this);
        Step();
        EXPECT_EQ(world().LastSyncReads(), c.reads);
        Collider* found = Below(probe.x, probe.z);
        if (c.expected) {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->gameObject()->name(), c.expected);
        } else {
            EXPECT_EQ(found, nullptr);
        }
        Step();
        EXPECT_EQ(world().LastSyncReads(), 0) << "read once, then left alone again";
    }
}

TEST_F(TransformSyncTest, APooledBodyMovedWhileAwayComesBackWhereItWasPut) {
    GameObject* go = parked->gameObject();
    go->SetActive(false);
    // This step runs with the body inactive, so the move below happens while it is away.
    Step();
    go->transform()->SetPosition(Vector3(-20, 1, 80));
    go->SetActive(true);
    Step();
    Collider* found = Below(-20, 80);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->attachedRigidbody(), parked);
    EXPECT_EQ(Below(-20, 0), nullptr) << "nothing left where it was";
    EXPECT_NEAR(parked->position().z, 80.0f, 1e-4f);
}

}  // namespace
