/*
 * Runs twenty cars over a static ground with a trigger gate in their way, lets the physics settle,
 * and then requires a hundred further steps without a single allocation. A contact counter on each
 * car shows that the run had real collisions to report.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

class AllocationTest : public physicstest::PhysicsTest {};

TEST_F(AllocationTest, SteadySteppingAllocatesNothing) {
    StaticBox("ground", Vector3(0, -0.5f, 500), Vector3(20, 1, 1200));
    GameObject* gate = StaticBox("gate", Vector3(0, 1, 60), Vector3(20, 4, 1));
    gate->GetComponent<BoxCollider>()->SetIsTrigger(true);
    std::vector<physicstest::ContactCounter*> counters;
    const float lanes[] = {-6.75f, -3.375f, 0.0f, 3.375f, 6.75f};
    for (int i = 0; i < 20; ++i) {
        // Five lanes across and four rows, 10 apart: car 7 gets lane 2 at x = 0 and row 1 at z =
        // 10.
        Rigidbody* rb = Car("car" + std::to_string(i), Vector3(lanes[i % 5], 0.8f, 10.0f * static_cast<float>(i / 5)));
        rb->SetUseGravity(true);
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        rb->SetVelocity(Vector3(0, 0, 20.0f + static_cast<float>(i)));
        counters.push_back(rb->gameObject()->AddComponent<physicstest::ContactCounter>());
    }
    Step(50);  // warm-up: buffers reach their size
    testsupport::AllocationScope scope;
    Step(100);
    EXPECT_EQ(scope.Count(), 0u);
    int collisions = 0;
    for (auto* c : counters) collisions += c->collisions;
    EXPECT_GT(collisions, 100) << "the steps had contacts to report";
}

}  // namespace
