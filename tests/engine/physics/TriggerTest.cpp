/*
 * Checks which trigger events are raised, how often and to whom, when bodies and triggers meet at
 * various speeds. The tests place a trigger and a body, attach a ContactLog to one or both, step
 * until the motion is done and count the logged entries by event and by the other object's name.
 * Several cases move farther in one step than the two shapes are deep, so an overlap at the end of
 * a step cannot be relied on. Tests that loop over cases destroy their objects after each one, so
 * that no leftover adds events to the next.
 */
#include <gtest/gtest.h>

#include <cmath>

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
        // Tag and layer differ from what the other objects here are given, so a test can tell that
        // the log read them from the gate.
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
    // At 150 m/s a step covers 3 m, while a 0.3 m box and the 1 m gate overlap along only 1.3 m of
    // the way. The 4.5 m box overlaps along 5.5 m, so it is inside for more than one step and must
    // still enter just once.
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
        // The way from z = -12 to 12 is 24 m. At 150 m/s that is 8 steps, and the two extra ones
        // make up for the rounding down and carry the box on to z = 18.
        Step(static_cast<int>(24.0f / (c.speed * physicstest::DT)) + 2);
        // Without a full crossing the counts below would mean nothing, so the test stops here.
        ASSERT_GT(car->position().z, 12.0f);
        EXPECT_EQ(carLog->Count("TriggerEnter", "gate"), 1) << c.length << " m at " << c.speed << " m/s";
        EXPECT_EQ(carLog->Count("TriggerExit", "gate"), 1) << c.length << " m at " << c.speed << " m/s";
        EXPECT_EQ(gateLog->Count("TriggerEnter", "car"), 1);
        EXPECT_EQ(gateLog->Count("TriggerExit", "car"), 1);
        EXPECT_EQ(carLog->Count("CollisionEnter"), 0) << "a trigger does not collide";
        EXPECT_NEAR(car->velocity().z, c.speed, 1e-3f) << "nor slow anything down";
        EXPECT_EQ(carLog->lastTag, "Checkpoint");
        EXPECT_EQ(carLog->lastLayer, 9);
        Object::DestroyImmediate(gate);
        Object::DestroyImmediate(car->gameObject());
    }
}

TEST_F(TriggerTest, StayIsReportedEveryStepWhileInside) {
    GameObject* zone = StaticBox("zone", Vector3(0, 0, 0), Vector3(10, 10, 10));
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Rigidbody* rb = BodyBox("rb", Vector3(0, 0, 0), Vector3::one());
    auto* log = rb->gameObject()->AddComponent<ContactLog>();
    // The first step reports the enter and no stay; the other four report one stay each.
    Step(5);
    EXPECT_EQ(log->events,
              (std::vector<std::string>{"rb.TriggerEnter:zone", "rb.TriggerStay:zone", "rb.TriggerStay:zone",
                                        "rb.TriggerStay:zone", "rb.TriggerStay:zone"}));
}

TEST_F(TriggerTest, TriggerOnAMovingBodyMeetsStaticColliders) {
    StaticBox("wall", Vector3(0, 0, 10), Vector3(10, 4, 0.5f));
    Rigidbody* car = BodyBox("car", Vector3(0, 0, 0), Vector3(1, 1, 1));
    // A turning car would swing the sensor, 3 m out from its centre, off the straight line to the
    // wall.
    car->SetConstraints(RigidbodyConstraints::FreezeRotation);
    GameObject* sensor = StaticBox("sensor", Vector3(0, 0, 3), Vector3(1, 1, 1), car->gameObject());
    sensor->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* sensorLog = sensor->AddComponent<ContactLog>();
    auto* carLog = car->gameObject()->AddComponent<ContactLog>();
    // This is 2 m a step. The sensor spans z = 8.5 to 9.5 after three steps and 10.5 to 11.5 after
    // four, on either side of the wall at 9.75 to 10.25, so the meeting lies between two step
    // ends. The car's front has then got to 8.5 only.
    car->SetVelocity(Vector3(0, 0, 100));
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
    for (int i = 0; i < 10; ++i) {
        // Each step gets a new target, 0.6 m on from where the body now is, so ten steps lead from
        // z = -3 to 3. The shapes overlap while the centre is within 1 m of the gate's: at -0.6, 0
        // and 0.6, with the exit due at 1.2.
        k->MovePosition(k->position() + Vector3(0, 0, 0.6f));
        Step();
    }
    EXPECT_EQ(gateLog->Count("TriggerEnter", "k"), 1);
    EXPECT_EQ(gateLog->Count("TriggerExit", "k"), 1);
}

TEST_F(TriggerTest, TwoStaticCollidersRaiseNothing) {
    GameObject* gate = Gate();
    auto* gateLog = gate->AddComponent<ContactLog>();
    // The post stands wholly inside the gate, so the silence comes from neither having a body, not
    // from a lack of overlap.
    StaticBox("post", Vector3(0, 0, 0), Vector3::one());
    Step(3);
    EXPECT_TRUE(gateLog->events.empty());
}

struct SweepCase {
    const char* name;
    Vector3 bodyStart;
    // The z part must not be zero, as the number of steps is found by dividing by it.
    Vector3 bodyVelocity;
    bool kinematic;  // moved by MovePosition instead of its velocity
    bool through;    // its path crosses the gate
};

TEST_F(TriggerTest, WithoutSubStepsATriggerIsCaughtAlongTheWholeStep) {
    // A 0.3 m body and a 0.2 m gate leave half a metre of overlap along the way: every case
    // below steps over it, so only the test along the motion can see them touch.
    world().SetMaxSubsteps(1);
    // The last two are near misses that guard against a sweep that is too generous: one lane over,
    // the body passes 0.85 m beside the gate's edge at x = 5, and over the top it clears the
    // gate's upper face at y = 2 by 0.35 m.
    const SweepCase cases[] = {
        {"30 m/s, 0.6 m a step", {0, 0, -12}, {0, 0, 30}, false, true},
        {"90 m/s", {0, 0, -12}, {0, 0, 90}, false, true},
        {"150 m/s", {0, 0, -12}, {0, 0, 150}, false, true},
        {"300 m/s, 6 m a step", {0, 0, -12}, {0, 0, 300}, false, true},
        {"coming back the other way", {0, 0, 12}, {0, 0, -150}, false, true},
        {"across it at an angle", {-8, 0, -12}, {50, 0, 75}, false, true},
        {"kinematic, 3 m a step", {0, 0, -12}, {0, 0, 150}, true, true},
        {"one lane over", {6, 0, -12}, {0, 0, 150}, false, false},
        {"over the top", {0, 2.5f, -12}, {0, 0, 150}, false, false},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* gate = StaticBox("gate", Vector3(0, 0, 0), Vector3(10, 4, 0.2f));
        gate->GetComponent<BoxCollider>()->SetIsTrigger(true);
        auto* gateLog = gate->AddComponent<ContactLog>();
        Rigidbody* body = BodyBox("body", c.bodyStart, Vector3(0.3f, 0.3f, 0.3f));
        body->SetIsKinematic(c.kinematic);
        if (!c.kinematic) body->SetVelocity(c.bodyVelocity);
        auto* bodyLog = body->gameObject()->AddComponent<ContactLog>();
        const int steps = static_cast<int>(24.0f / (std::fabs(c.bodyVelocity.z) * physicstest::DT)) + 2;
        for (int i = 0; i < steps; ++i) {
            // A kinematic body is given no velocity here, so the same path is made of one
            // displacement a step: 150 * 0.02 = 3 m.
            if (c.kinematic) body->MovePosition(body->position() + c.bodyVelocity * physicstest::DT);
            Step();
        }
        // The absolute value serves both directions. Every case starts at exactly 12 m from the
        // gate's plane, so a body that stayed put would fail.
        EXPECT_GT(std::fabs(body->position().z), 12.0f) << "went all the way";
        const int expected = c.through ? 1 : 0;
        EXPECT_EQ(gateLog->Count("TriggerEnter", "body"), expected);
        EXPECT_EQ(gateLog->Count("TriggerExit", "body"), expected);
        EXPECT_EQ(bodyLog->Count("TriggerEnter", "gate"), expected);
        EXPECT_EQ(bodyLog->Count("CollisionEnter"), 0);
        Object::DestroyImmediate(gate);
        Object::DestroyImmediate(body->gameObject());
    }
}

TEST_F(TriggerTest, AFastTriggerOnABodyCatchesAStandingBody) {
    // Only the trigger moves: Bullet grows the boxes of moving bodies over their path, and the
    // trigger riding on one must get the same, or the pair is never looked at.
    world().SetMaxSubsteps(1);
    // Even the slowest speed moves 0.8 m a step, more than the 0.7 m over which the 0.4 m car and
    // the 0.3 m trigger overlap.
    for (float speed : {40.0f, 150.0f, 300.0f}) {
        SCOPED_TRACE(speed);
        Rigidbody* car = BodyBox("car", Vector3(0, 0, 0), Vector3(2, 1.5f, 0.4f), 1200.0f);
        auto* carLog = car->gameObject()->AddComponent<ContactLog>();
        Rigidbody* carrier = BodyBox("carrier", Vector3(0, 0, 15), Vector3(0.3f, 0.3f, 0.3f));
        carrier->GetComponent<BoxCollider>()->SetIsTrigger(true);
        carrier->SetVelocity(Vector3(0, 0, -speed));
        // Enough for 30 m from z = 15, plus two steps: at 300 m/s that is 5 + 2 steps of 6 m,
        // ending at z = -27.
        Step(static_cast<int>(30.0f / (speed * physicstest::DT)) + 2);
        ASSERT_LT(carrier->position().z, -10.0f);
        EXPECT_EQ(carLog->Count("TriggerEnter", "carrier"), 1);
        EXPECT_EQ(carLog->Count("TriggerExit", "carrier"), 1);
        // The car is a free dynamic body, so a contact treated as solid would show as movement.
        EXPECT_NEAR(car->position().z, 0.0f, 1e-4f) << "a trigger pushes nothing";
        Object::DestroyImmediate(car->gameObject());
        Object::DestroyImmediate(carrier->gameObject());
    }
}

}  // namespace
