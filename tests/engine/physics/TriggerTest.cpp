/*
 * Checks that triggers report enter, stay and exit the right number of times without pushing
 * anything, for fast, kinematic and compound bodies. Each test puts a trigger in the way, attaches
 * a ContactLog to one or both sides, steps the world and counts the logged events. At least one
 * side needs a Rigidbody, which the last test shows by overlapping two static boxes.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

using namespace engine;
using physicstest::ContactLog;

namespace {

class TriggerTest : public physicstest::PhysicsTest {
protected:
    // A static trigger 1 m deep across the road at z = 0.
    GameObject* Gate() {
        GameObject* gate = StaticBox("gate", Vector3(0, 0, 0), Vector3(10, 4, 1));
        gate->GetComponent<BoxCollider>()->SetIsTrigger(true);
        gate->SetTag("Checkpoint");
        gate->SetLayer(9);
        return gate;
    }
};

struct CrossingCase {
    float length;  // of the moving box, m
    float speed;   // m/s
    CollisionDetectionMode mode;
};

TEST_F(TriggerTest, ABodyCrossingAThinTriggerEntersAndLeavesItOnce) {
    using M = CollisionDetectionMode;
    // At 150 m/s a step covers 3 m, but a 0.3 m box overlaps the 1 m gate for only 1.3 m of
    // travel. Looking only at where steps end could miss the gate, so these cases need finer
    // checks within a step.
    const CrossingCase cases[] = {{4.5f, 150.0f, M::Discrete},   {1.0f, 150.0f, M::Discrete},
                                  {0.3f, 150.0f, M::Discrete},   {1.0f, 30.0f, M::Discrete},
                                  {0.3f, 190.0f, M::Discrete},   {4.5f, 150.0f, M::Continuous},
                                  {0.3f, 150.0f, M::Continuous}, {0.3f, 190.0f, M::ContinuousSpeculative}};
    for (const CrossingCase& c : cases) {
        GameObject* gate = Gate();
        auto* gateLog = gate->AddComponent<ContactLog>();
        Rigidbody* car = BodyBox("car", Vector3(0, 0, -12), Vector3(1, 1, c.length));
        auto* carLog = car->gameObject()->AddComponent<ContactLog>();
        car->SetVelocity(Vector3(0, 0, c.speed));
        car->SetCollisionDetectionMode(c.mode);
        // Enough steps for the 24 m from z = -12 to 12. At 30 m/s that is 0.6 m a step, so about
        // 40 steps; the two extra make up for the cast rounding down.
        Step(static_cast<int>(24.0f / (c.speed * physicstest::DT)) + 2);
        // The exit counts below mean something only once the car is well clear of the gate.
        ASSERT_GT(car->position().z, 12.0f);
        EXPECT_EQ(carLog->Count("TriggerEnter", "gate"), 1) << c.length << " m at " << c.speed << " m/s";
        EXPECT_EQ(carLog->Count("TriggerExit", "gate"), 1) << c.length << " m at " << c.speed << " m/s";
        EXPECT_EQ(gateLog->Count("TriggerEnter", "car"), 1);
        EXPECT_EQ(gateLog->Count("TriggerExit", "car"), 1);
        EXPECT_EQ(carLog->Count("CollisionEnter"), 0) << "a trigger does not collide";
        EXPECT_NEAR(car->velocity().z, c.speed, 1e-3f) << "nor slow anything down";
        EXPECT_EQ(carLog->lastTag, "Checkpoint");
        EXPECT_EQ(carLog->lastLayer, 9);
        // Both objects go before the next case, which makes new ones with the same names at the
        // same places.
        Object::DestroyImmediate(gate);
        Object::DestroyImmediate(car->gameObject());
    }
}

TEST_F(TriggerTest, StayIsReportedEveryStepWhileInside) {
    GameObject* zone = StaticBox("zone", Vector3(0, 0, 0), Vector3(10, 10, 10));
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Rigidbody* rb = BodyBox("rb", Vector3(0, 0, 0), Vector3::one());
    auto* log = rb->gameObject()->AddComponent<ContactLog>();
    Step(5);
    // Five steps give one enter and four stays: the step that reports the enter does not report a
    // stay as well.
    EXPECT_EQ(log->events,
              (std::vector<std::string>{"rb.TriggerEnter:zone", "rb.TriggerStay:zone", "rb.TriggerStay:zone",
                                        "rb.TriggerStay:zone", "rb.TriggerStay:zone"}));
}

TEST_F(TriggerTest, TriggerOnAMovingBodyMeetsStaticColliders) {
    StaticBox("wall", Vector3(0, 0, 10), Vector3(10, 4, 0.5f));
    Rigidbody* car = BodyBox("car", Vector3(0, 0, 0), Vector3(1, 1, 1));
    car->SetConstraints(RigidbodyConstraints::FreezeRotation);
    // Parented to the car, so this collider belongs to the car's body although it sits on an
    // object of its own.
    GameObject* sensor = StaticBox("sensor", Vector3(0, 0, 3), Vector3(1, 1, 1), car->gameObject());
    sensor->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* sensorLog = sensor->AddComponent<ContactLog>();
    auto* carLog = car->gameObject()->AddComponent<ContactLog>();
    car->SetVelocity(Vector3(0, 0, 100));
    // At 2 m a step the sensor's front goes from 3.5 to 11.5, past the wall's face at 9.75, while
    // the car's own front only gets to 8.5. The enter can therefore come from the sensor alone.
    Step(4);  // the sensor, 3 m ahead, reaches the wall before the car does
    EXPECT_EQ(sensorLog->Count("TriggerEnter", "wall"), 1);
    EXPECT_EQ(carLog->Count("TriggerEnter", "wall"), 1) << "the body's object hears of its trigger too";
    EXPECT_EQ(sensor->GetComponent<BoxCollider>()->attachedRigidbody(), car);
}

TEST_F(TriggerTest, KinematicBodyEntersAStaticTrigger) {
    GameObject* gate = Gate();
    auto* gateLog = gate->AddComponent<ContactLog>();
    Rigidbody* k = BodyBox("k", Vector3(0, 0, -3), Vector3::one());
    k->SetIsKinematic(true);
    Step();
    // Ten moves of 0.6 m take the box from z = -3 to 3. It overlaps the gate between -1 and 1, so
    // it ends up clear on the far side and the exit is due as well.
    for (int i = 0; i < 10; ++i) {
        k->MovePosition(k->position() + Vector3(0, 0, 0.6f));
        Step();
    }
    EXPECT_EQ(gateLog->Count("TriggerEnter", "k"), 1);
    EXPECT_EQ(gateLog->Count("TriggerExit", "k"), 1);
}

TEST_F(TriggerTest, TwoStaticCollidersRaiseNothing) {
    GameObject* gate = Gate();
    auto* gateLog = gate->AddComponent<ContactLog>();
    // The post stands right inside the gate, so the empty log comes from neither having a body,
    // not from a lack of overlap.
    StaticBox("post", Vector3(0, 0, 0), Vector3::one());
    Step(3);
    EXPECT_TRUE(gateLog->events.empty());
}

}  // namespace
