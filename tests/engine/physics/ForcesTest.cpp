/*
 * Checks how forces, torques, drag, gravity and sleep change a body's velocity, against values
 * worked out by hand from the step length DT. The tests share a pattern: make a box, set its
 * state, queue a push, step, and compare. Loops over several cases destroy their body at the end,
 * so that the next one starts alone at the origin.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"

using namespace engine;
using physicstest::DT;

namespace {

class ForcesTest : public physicstest::PhysicsTest {};

// The torque test uses this struct too; there expectedDeltaV is a change of angular velocity in
// rad/s, for a torque of 1.
struct ForceCase {
    ForceMode mode;
    float expectedDeltaV;  // for a force of 10 on 2 kg over one 0.02 s step
};

TEST_F(ForcesTest, EachForceModeChangesVelocityByItsRuleInOneStep) {
    // With 10 on 2 kg and DT = 0.02 the four rows come to 0.1, 0.2, 5 and 10 m/s: the first two
    // scale with the step length, and only Force and Impulse divide by the mass.
    const ForceCase cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * DT},  // F / m * dt
        {ForceMode::Acceleration, 10.0f * DT},  // a * dt
        {ForceMode::Impulse, 10.0f / 2.0f},     // J / m
        {ForceMode::VelocityChange, 10.0f},     // dv
    };
    for (const ForceCase& c : cases) {
        Rigidbody* rb = BodyBox("b", Vector3(0, 0, 0), Vector3::one(), 2.0f);
        // Starting at 1 m/s shows that the push adds to the velocity rather than replacing it.
        rb->SetVelocity(Vector3(1.0f, 0.0f, 0.0f));
        rb->AddForce(Vector3(10.0f, 0.0f, 0.0f), c.mode);
        EXPECT_FLOAT_EQ(rb->velocity().x, 1.0f) << "forces wait for the step";
        Step();
        EXPECT_FLOAT_EQ(rb->velocity().x, 1.0f + c.expectedDeltaV) << "mode " << static_cast<int>(c.mode);
        EXPECT_FLOAT_EQ(rb->velocity().y, 0.0f);
        Step();
        EXPECT_FLOAT_EQ(rb->velocity().x, 1.0f + c.expectedDeltaV) << "a force lasts one step";
        Object::DestroyImmediate(rb->gameObject());
    }
}

TEST_F(ForcesTest, TorqueModesUseTheInertiaOfTheBox) {
    // A 1 m cube of 2 kg: I = m (h^2 + h^2) / 3 with half size h = 0.5, i.e. 1/3 kg m^2.
    const float inertia = 2.0f * (0.25f + 0.25f) / 3.0f;
    // Dividing by an inertia of 1/3 triples the value: Force gives 0.06 rad/s and Impulse 3 rad/s,
    // while the other two modes ignore the inertia and give 0.02 and 1.
    const ForceCase cases[] = {
        {ForceMode::Force, 1.0f / inertia * DT},
        {ForceMode::Acceleration, 1.0f * DT},
        {ForceMode::Impulse, 1.0f / inertia},
        {ForceMode::VelocityChange, 1.0f},
    };
    for (const ForceCase& c : cases) {
        Rigidbody* rb = BodyBox("b", Vector3(0, 0, 0), Vector3::one(), 2.0f);
        rb->AddTorque(Vector3(0.0f, 1.0f, 0.0f), c.mode);
        Step();
        EXPECT_NEAR(rb->angularVelocity().y, c.expectedDeltaV, 1e-4f) << "mode " << static_cast<int>(c.mode);
        // The angle must already have changed in the same step as the spin. In the Force case that
        // is only about 0.07 degrees, so the check asks for no more than the sign.
        EXPECT_GT(rb->rotation().eulerAngles().y, 0.0f) << "it turns";
        Object::DestroyImmediate(rb->gameObject());
    }
}

TEST_F(ForcesTest, RelativeForceActsAlongTheBodysOwnAxes) {
    Rigidbody* rb = BodyBox("b", Vector3(0, 0, 0), Vector3::one(), 1.0f);
    rb->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));  // local forward is world right
    rb->AddRelativeForce(Vector3(0.0f, 0.0f, 3.0f), ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-5f);
}

TEST_F(ForcesTest, ForceAtAnOffPointAlsoTurnsTheBody) {
    Rigidbody* rb = BodyBox("b", Vector3(0, 0, 0), Vector3::one(), 1.0f);
    // The lever (1, 0, 0) crossed with the push (0, 0, 1) gives (0, -1, 0), hence a negative spin
    // about y. The linear part is the same as for a push through the centre: 1 / 1 kg = 1 m/s.
    rb->AddForceAtPosition(Vector3(0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f), ForceMode::Impulse);
    Step();
    EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-5f);
    EXPECT_LT(rb->angularVelocity().y, -0.1f) << "pushed forward at its right side, it yaws left";
}

TEST_F(ForcesTest, DragDividesVelocityByOnePlusDragTimesDtEachStep) {
    const float drags[] = {0.0f, 0.5f, 2.0f, 10.0f};
    for (float drag : drags) {
        Rigidbody* rb = BodyBox("b", Vector3(0, 0, 0), Vector3::one(), 1.0f);
        rb->SetDrag(drag);
        rb->SetVelocity(Vector3(0.0f, 0.0f, 10.0f));
        Step();
        EXPECT_FLOAT_EQ(rb->velocity().z, 10.0f / (1.0f + drag * DT)) << "drag " << drag;
        // Together with the step above this makes 50, the exponent below. With drag 2 the divisor
        // is 1.04 a step, and 10 / 1.04^50 leaves about 1.41 m/s.
        Step(49);
        EXPECT_NEAR(rb->velocity().z, 10.0f / std::pow(1.0f + drag * DT, 50.0f), 1e-3f) << "drag " << drag;
        Object::DestroyImmediate(rb->gameObject());
    }
}

TEST_F(ForcesTest, DragActsAfterTheStepsForces) {
    Rigidbody* rb = BodyBox("b", Vector3(0, 0, 0), Vector3::one(), 2.0f);
    rb->SetDrag(1.0f);
    rb->AddForce(Vector3(0.0f, 0.0f, 100.0f), ForceMode::Force);
    Step();
    // The force alone gives 1 m/s, and drag then cuts it to 1 / 1.02, about 0.98. Were drag
    // applied first, it would find a body at rest and the result would be a full 1 m/s.
    EXPECT_FLOAT_EQ(rb->velocity().z, (100.0f / 2.0f * DT) / (1.0f + 1.0f * DT));
}

TEST_F(ForcesTest, AngularDragSlowsTheSpin) {
    Rigidbody* rb = BodyBox("b", Vector3(0, 0, 0), Vector3::one(), 1.0f);
    rb->SetAngularDrag(5.0f);
    rb->SetAngularVelocity(Vector3(0.0f, 2.0f, 0.0f));
    Step();
    // The same division as for linear drag: 2 / 1.1 is about 1.82 rad/s.
    EXPECT_NEAR(rb->angularVelocity().y, 2.0f / (1.0f + 5.0f * DT), 1e-5f);
}

TEST_F(ForcesTest, GravityPullsOnlyBodiesThatUseIt) {
    Rigidbody* falling = BodyBox("falling", Vector3(0, 10, 0), Vector3::one(), 1.0f, true);
    Rigidbody* floating = BodyBox("floating", Vector3(5, 10, 0), Vector3::one(), 1.0f, false);
    Step();
    EXPECT_FLOAT_EQ(falling->velocity().y, -9.81f * DT);
    EXPECT_FLOAT_EQ(floating->velocity().y, 0.0f);
    Step(49);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f) << "one second of free fall";
    // Exact free fall over one second is 4.905 m; the bound of 4.8 leaves room for the error of
    // summing it in 50 steps.
    EXPECT_LT(falling->position().y, 10.0f - 4.8f);
    EXPECT_FLOAT_EQ(floating->position().y, 10.0f);

    Physics::SetGravity(Vector3(0.0f, 0.0f, 5.0f));
    Step();
    EXPECT_NEAR(falling->velocity().z, 5.0f * DT, 1e-6f) << "the world's gravity is a setting";
}

TEST_F(ForcesTest, SleepingBodyStaysPutUntilWokenOrPushed) {
    // The ground's top face lies at y = 0, so a 1 m box centred at 0.5 starts out resting on it.
    StaticBox("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    Rigidbody* rb = BodyBox("b", Vector3(0, 0.5f, 0), Vector3::one(), 1.0f, true);
    // A few steps let the box settle in contact before it is put to sleep.
    Step(10);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    Step(50);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_NEAR(rb->position().y, 0.5f, 0.02f);
    // Exactly zero: a sleeping body gathers no velocity from gravity over the 50 steps.
    EXPECT_EQ(rb->velocity(), Vector3());
    rb->AddForce(Vector3(0.0f, 0.0f, 2.0f), ForceMode::VelocityChange);
    Step();
    EXPECT_FALSE(rb->IsSleeping()) << "a force wakes it";
    EXPECT_GT(rb->position().z, 0.0f);
}

}  // namespace
