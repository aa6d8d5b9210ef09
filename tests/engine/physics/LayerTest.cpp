/*
 * Checks which layer pairs the physics lets touch, first by reading the matrix back through the
 * static Physics calls, then by dropping boxes on a static ground and looking at where they end
 * up. A height above the ground's top means the pair collided, one below it means they passed
 * through. The matrix is shared static state that the fixture resets around each test, so a test
 * that runs several cases in one body has to reset it between them.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

using namespace engine;

namespace {

class LayerTest : public physicstest::PhysicsTest {};

TEST_F(LayerTest, TheMatrixIsSymmetricAndStartsAllColliding) {
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 7));
    Physics::IgnoreLayerCollision(3, 7);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 7));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(7, 3));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 8));
    // A set bit means "collides", so ignoring 7 alone clears bit 7 and leaves 0xFFFFFF7F.
    EXPECT_EQ(Physics::GetLayerCollisionMask(3), ~(1u << 7));
    Physics::IgnoreLayerCollision(7, 3, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 7));
    Physics::IgnoreLayerCollision(31, 31);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(31, 31));
}

TEST_F(LayerTest, LayerNumbersOutsideTheRangeAreRefused) {
    Physics::IgnoreLayerCollision(-1, 3);
    Physics::IgnoreLayerCollision(3, 32);
    // One error for each call, as either argument may be the bad one. Layer 3 is the valid half of
    // both pairs and must keep its full mask.
    EXPECT_EQ(log().Count(LogLevel::Error), 2);
    EXPECT_EQ(Physics::GetLayerCollisionMask(3), 0xFFFFFFFFu);
}

struct LayerCase {
    int bodyLayer;
    int groundLayer;
    bool ignore;
    bool rests;  // on the ground, else falls through
};

TEST_F(LayerTest, IgnoredLayerPairsPassThroughEachOther) {
    const LayerCase cases[] = {
        {0, 0, false, true}, {8, 0, true, false}, {8, 9, true, false}, {8, 9, false, true}, {8, 8, true, false},
    };
    for (const LayerCase& c : cases) {
        // Without this the pair 8 and 9 ignored by the third case would still be ignored in the
        // fourth, which expects the box to rest.
        Physics::ResetSettings();
        if (c.ignore) Physics::IgnoreLayerCollision(c.bodyLayer, c.groundLayer);
        GameObject* ground = StaticBox("ground", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
        ground->SetLayer(c.groundLayer);
        Rigidbody* rb = BodyBox("rb", Vector3(0, 1, 0), Vector3::one(), 1.0f, true);
        rb->gameObject()->SetLayer(c.bodyLayer);
        auto* log = rb->gameObject()->AddComponent<physicstest::ContactLog>();
        Step(50);
        EXPECT_EQ(rb->position().y > 0.0f, c.rests) << c.bodyLayer << " on " << c.groundLayer;
        EXPECT_EQ(log->Count("CollisionEnter", "ground"), c.rests ? 1 : 0) << c.bodyLayer << " on " << c.groundLayer;
        Object::DestroyImmediate(ground);
        Object::DestroyImmediate(rb->gameObject());
    }
}

TEST_F(LayerTest, ChangesTakeEffectAtTheNextStep) {
    GameObject* ground = StaticBox("ground", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Rigidbody* rb = BodyBox("rb", Vector3(0, 0.5f, 0), Vector3::one(), 1.0f, true);
    Step(20);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.05f) << "resting";
    rb->gameObject()->SetLayer(8);
    Physics::IgnoreLayerCollision(8, 0);
    // A body at rest may have gone to sleep, and it has to be simulated again to notice that its
    // support is gone.
    rb->WakeUp();
    Step(20);
    EXPECT_LT(rb->position().y, 0.0f) << "now it falls through";
    (void)ground;
}

TEST_F(LayerTest, ChildCollidersOfOneBodyFilterByTheirOwnLayers) {
    Physics::IgnoreLayerCollision(8, 0);
    StaticBox("ground", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    for (int roofLayer : {0, 8}) {
        Rigidbody* rb = BodyBox("rb", Vector3(0, 1.5f, 0), Vector3::one(), 1.0f, true);
        rb->gameObject()->SetLayer(8);  // its own box ignores the ground
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        // A roof on top, 1 m above the box's centre.
        GameObject* roof = StaticBox("roof", Vector3(0, 2.5f, 0), Vector3::one(), rb->gameObject());
        roof->SetLayer(roofLayer);
        Step(80);
        // The roof's underside is 0.5 m above the body's centre, so landing on the ground's top at
        // y = 0 leaves the body at -0.5.
        if (roofLayer == 0)
            EXPECT_NEAR(rb->position().y, -0.5f, 0.05f) << "the box sinks in, the roof lands";
        else
            EXPECT_LT(rb->position().y, -2.0f) << "roof and box both ignore the ground";
        Object::DestroyImmediate(rb->gameObject());
    }
}

}  // namespace
