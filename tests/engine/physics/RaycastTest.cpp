/*
 * Checks ray queries against a small fixed scene: what a hit reports, how far a ray reaches, and
 * how layer masks and trigger settings filter what it can hit. Most rays run along +z at y = 1
 * towards the block, whose near face is at z = 9, so the expected distances follow from the box
 * sizes. SetUp builds the scene after the fixture's constructor has made the world, and single
 * tests add or change objects on top of it.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

using namespace engine;

namespace {

class RaycastTest : public physicstest::PhysicsTest {
protected:
    void SetUp() override {
        ground = StaticBox("ground", Vector3(0, -0.5f, 0), Vector3(100, 1, 100));
        block = StaticBox("block", Vector3(0, 1, 10), Vector3(2, 2, 2));
        // The block and the car get layers of their own so that a mask can pick out one of them.
        block->SetLayer(8);
        car = BodyBox("car", Vector3(5, 1, 10), Vector3(2, 2, 2));
        car->gameObject()->SetLayer(9);
        // Neither gravity nor a velocity acts on the car, so this step leaves it at (5, 1, 10)
        // where the tests expect it.
        Step();
    }
    GameObject* ground = nullptr;
    GameObject* block = nullptr;
    Rigidbody* car = nullptr;
};

TEST_F(RaycastTest, HitReportsPointNormalDistanceAndCollider) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, 50.0f));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.collider, block->GetComponent<BoxCollider>());
    // A static collider has no body to name, so the hit's transform is the collider's own. For the
    // car below it is the body's.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform, block->transform());

    // The distance stays in metres: a direction of length 2 must still give 9, not 4.5.
    ASSERT_TRUE(Physics::Raycast(Vector3(5, 1, 0), Vector3(0, 0, 2), hit, 50.0f)) << "direction need not be unit";
    EXPECT_EQ(hit.rigidbody, car);
    EXPECT_EQ(hit.transform, car->transform());
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
}

struct LengthCase {
    float maxDistance;
    bool hits;
};

TEST_F(RaycastTest, RayEndsAtItsLength) {
    // The face is 9 m away, so 8.9 falls short and 9.1 reaches it. Zero and negative lengths hit
    // nothing and are not taken as unlimited.
    const LengthCase cases[] = {{8.9f, false}, {9.1f, true}, {Physics::Infinity, true}, {0.0f, false}, {-5.0f, false}};
    for (const LengthCase& c : cases)
        EXPECT_EQ(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), c.maxDistance), c.hits) << c.maxDistance;
}

TEST_F(RaycastTest, LayerMaskDecidesWhatCounts) {
    RaycastHit hit;
    uint32_t notBlocks = ~(1u << 8);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, 50.0f, LayerMask(1u << 8)));
    EXPECT_EQ(hit.collider->gameObject(), block);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, 50.0f, LayerMask(notBlocks)))
        << "nothing else is on that line";
    // The block's top at y = 2 would give a distance of 3; with its layer masked out the ray goes
    // on to the ground at y = 0, 5 m down.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 10), Vector3(0, -1, 0), hit, 50.0f, LayerMask(notBlocks)));
    EXPECT_EQ(hit.collider->gameObject(), ground) << "the ray goes through the masked-out block";
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
}

TEST_F(RaycastTest, IgnoreRaycastLayerIsLeftOutByDefault) {
    // Layer 2 is missing from the default mask, so the block can only be hit when the caller
    // passes a mask that includes it.
    block->SetLayer(2);
    Step();
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, 50.0f));
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, 50.0f, LayerMask(Physics::AllLayers)));
}

TEST_F(RaycastTest, TriggersCountUnlessTheQuerySaysOtherwise) {
    // No step follows before the first ray, so a query must also see colliders added since the
    // last step.
    GameObject* gate = StaticBox("gate", Vector3(0, 1, 5), Vector3(4, 4, 1));
    gate->GetComponent<BoxCollider>()->SetIsTrigger(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, 50.0f));
    EXPECT_EQ(hit.collider->gameObject(), gate);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, 50.0f,
                                 LayerMask(Physics::DefaultRaycastLayers), QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject(), block);
    // This switch decides only for queries that don't say what they want. The last ray passes
    // Collide and hits the gate although the switch is off.
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, 50.0f));
    EXPECT_EQ(hit.collider->gameObject(), block);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, 50.0f,
                                 LayerMask(Physics::DefaultRaycastLayers), QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject(), gate);
}

TEST_F(RaycastTest, RaycastAllListsEveryHitNearestFirst) {
    GameObject* far = StaticBox("far", Vector3(0, 1, 20), Vector3(2, 2, 2));
    // Its near face is at z = 59, past the 50 m ray, so it must not be listed.
    StaticBox("beyond", Vector3(0, 1, 60), Vector3(2, 2, 2));
    std::vector<RaycastHit> hits = Physics::RaycastAll(Vector3(0, 1, 0), Vector3(0, 0, 1), 50.0f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->gameObject(), block);
    EXPECT_NEAR(hits[0].distance, 9.0f, 1e-3f);
    EXPECT_EQ(hits[1].collider->gameObject(), far);
    EXPECT_NEAR(hits[1].distance, 19.0f, 1e-3f);
    // This overload fills the caller's vector and returns the number of hits, so one buffer can
    // serve many queries.
    std::vector<RaycastHit> reused;
    EXPECT_EQ(Physics::RaycastAll(Vector3(0, 1, 0), Vector3(0, 0, 1), reused, 50.0f, LayerMask(1u << 8)), 1);
    EXPECT_EQ(reused[0].collider->gameObject(), block);
}

TEST_F(RaycastTest, DegenerateRaysHitNothing) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 0), hit, 50.0f));
    // Comparisons with NaN are false, so a plain test for "zero or less" would let this length
    // through.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, std::numeric_limits<float>::quiet_NaN()));
}

TEST_F(RaycastTest, AChildColliderNamesItsBody) {
    // The bumper spans z = 11.5 to 12.5, behind the car's own box that ends at 11, so the ray
    // coming back from z = 30 meets it first, after 17.5 m.
    GameObject* bumper = StaticBox("bumper", Vector3(5, 1, 12), Vector3(1, 1, 1), car->gameObject());
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(5, 1, 30), Vector3(0, 0, -1), hit, 50.0f));
    EXPECT_EQ(hit.collider, bumper->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, car);
    EXPECT_EQ(hit.transform, car->transform());
    EXPECT_NEAR(hit.distance, 30.0f - 12.5f, 1e-3f);
}

}  // namespace
