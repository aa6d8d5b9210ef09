/*
 * Checks that inactive pooled objects can be readied for the simulation ahead of time, so that the
 * step in which they wake allocates nothing. PooledObject builds a small hierarchy and switches it
 * off; the tests pass it to Prepare, and the first one then activates it and steps. Object counts
 * taken before and after show whether preparing alone added anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

class PrepareTest : public physicstest::PhysicsTest {
protected:
    // A pooled kind of object, inactive as pools keep them: a body with a solid box, a trigger
    // child of its own, and a static trigger box beside it.
    GameObject* PooledObject(int index) {
        const float x = 4.0f * static_cast<float>(index);
        Rigidbody* body = BodyBox("car" + std::to_string(index), Vector3(x, 1, 20), Vector3(2, 1.5f, 4.5f), 1200.0f);
        GameObject* sensor = Make("sensor", body->gameObject());
        sensor->AddComponent<BoxCollider>()->SetSize(Vector3(1, 1, 1));
        sensor->GetComponent<BoxCollider>()->SetIsTrigger(true);
        GameObject* coin = StaticBox("coin", Vector3(x, 1, 40), Vector3(1, 1, 1), body->gameObject());
        coin->GetComponent<BoxCollider>()->SetIsTrigger(true);
        body->gameObject()->SetActive(false);
        return body->gameObject();
    }
};

TEST_F(PrepareTest, PreparedObjectsJoinTheSimulationWithoutAllocatingAndStillCollide) {
    StaticBox("wall", Vector3(0, 1, 60), Vector3(400, 4, 1));
    std::vector<GameObject*> pooled;
    for (int i = 0; i < 40; ++i) pooled.push_back(PooledObject(i));
    Step();
    // The wall must already be in this count, because the later expectation adds 3 * 40 = 120 for
    // the pooled objects and nothing for it.
    const int before = world().SimulatedObjectCount();
    for (GameObject* go : pooled) world().Prepare(*go);
    Step();
    EXPECT_EQ(world().SimulatedObjectCount(), before) << "preparing leaves inactive objects out of the simulation";

    std::vector<physicstest::ContactCounter*> counters;
    // Attached before the allocation scope opens, since adding components and growing the vector
    // allocate; the scope then measures a single step.
    for (GameObject* go : pooled) counters.push_back(go->AddComponent<physicstest::ContactCounter>());
    for (GameObject* go : pooled) {
        go->SetActive(true);
        go->GetComponent<Rigidbody>()->SetVelocity(Vector3(0, 0, 30));
    }
    {
        testsupport::AllocationScope scope;
        Step();
        EXPECT_EQ(scope.Count(), 0u) << "prepared objects joining the simulation";
    }
    // Body, its trigger as an object of its own, and the coin's trigger.
    EXPECT_EQ(world().SimulatedObjectCount(), before + 3 * static_cast<int>(pooled.size()));
    // At 0.02 s a step this is 2 s, or 60 m at 30 m/s; the cars' fronts start at z = 22.25 and
    // need 37.25 m to reach the wall's face at 59.5.
    Step(100);
    for (size_t i = 0; i < counters.size(); ++i) {
        SCOPED_TRACE(pooled[i]->name());
        EXPECT_GT(counters[i]->collisions, 0) << "the prepared box still hits the wall";
        EXPECT_GT(counters[i]->triggers, 0) << "the prepared triggers still fire";
    }
}

TEST_F(PrepareTest, PreparingTwiceOrAnActiveObjectChangesNothing) {
    Rigidbody* active = Car("active", Vector3(0, 1, 0));
    GameObject* pooled = PooledObject(1);
    Step();
    const int count = world().SimulatedObjectCount();
    world().Prepare(*active->gameObject());
    world().Prepare(*pooled);
    world().Prepare(*pooled);
    Step();
    EXPECT_EQ(world().SimulatedObjectCount(), count);
    active->SetVelocity(Vector3(0, 0, 10));
    Step(10);
    // Ten steps of 0.02 s at 10 m/s give 2 m.
    EXPECT_NEAR(active->position().z, 2.0f, 0.01f) << "an active body prepared again keeps moving";
}

}  // namespace
