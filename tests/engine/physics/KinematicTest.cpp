/*
 * Checks bodies that follow positions given by code instead of forces. The tests switch a box to
 * kinematic, step, and then either push it, which must do nothing, or give it a target through
 * MovePosition or MoveRotation, which is reached in the next step. The last two let such a body
 * push a dynamic one and switch a body back to dynamic.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

using namespace engine;
using physicstest::DT;

namespace {

class KinematicTest : public physicstest::PhysicsTest {};

TEST_F(KinematicTest, ForcesAndGravityDoNotMoveAKinematicBody) {
    Rigidbody* rb = BodyBox("k", Vector3(0, 5, 0), Vector3::one(), 1.0f, true);
    rb->SetIsKinematic(true);
    Step();
    rb->AddForce(Vector3(100.0f, 0.0f, 0.0f), ForceMode::Impulse);
    rb->AddTorque(Vector3(0.0f, 100.0f, 0.0f), ForceMode::VelocityChange);
    Step(10);
    EXPECT_EQ(rb->position(), Vector3(0, 5, 0));
    EXPECT_EQ(rb->transform()->position(), Vector3(0, 5, 0));
    EXPECT_EQ(rb->velocity(), Vector3());
}

TEST_F(KinematicTest, MovePositionArrivesAtTheEndOfTheStepWithTheImpliedVelocity) {
    Rigidbody* rb = BodyBox("k", Vector3(0, 0, 0), Vector3::one());
    rb->SetIsKinematic(true);
    Step();
    rb->MovePosition(Vector3(0, 0, 1));
    EXPECT_EQ(rb->position(), Vector3(0, 0, 0)) << "not before the step";
    Step();
    EXPECT_NEAR(rb->position().z, 1.0f, 1e-5f);
    EXPECT_NEAR(rb->transform()->position().z, 1.0f, 1e-5f);
    // The velocity comes from the distance covered in the step: 1 m in 0.02 s is 50 m/s.
    EXPECT_NEAR(rb->velocity().z, 1.0f / DT, 1e-2f);
    // No new target is given for this step, so the body must stop and not coast on at 50 m/s.
    Step();
    EXPECT_NEAR(rb->position().z, 1.0f, 1e-5f) << "and stays there";
    EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-3f);
}

TEST_F(KinematicTest, MoveRotationTurnsTheBody) {
    Rigidbody* rb = BodyBox("k", Vector3(0, 0, 0), Vector3::one());
    rb->SetIsKinematic(true);
    Step();
    rb->MoveRotation(Quaternion::Euler(0.0f, 30.0f, 0.0f));
    Step();
    EXPECT_NEAR(Quaternion::Angle(rb->rotation(), Quaternion::Euler(0.0f, 30.0f, 0.0f)), 0.0f, 0.01f);
    // 30 degrees is 0.524 rad, which over 0.02 s makes about 26 rad/s; the bound of 20 only
    // excludes a missing or far too small spin.
    EXPECT_GT(rb->angularVelocity().y, 20.0f) << "30 degrees in 0.02 s";
}

TEST_F(KinematicTest, KinematicBodyPushesADynamicOneAndIsNotPushedBack) {
    Rigidbody* pusher = BodyBox("pusher", Vector3(0, 0, 0), Vector3(2, 2, 2), 1.0f);
    pusher->SetIsKinematic(true);
    Rigidbody* ball = BodyBox("ball", Vector3(0, 0, 3), Vector3::one(), 1.0f);
    auto* log = ball->gameObject()->AddComponent<physicstest::ContactLog>();
    Step();
    const float speed = 10.0f;  // m/s
    for (int i = 0; i < 40; ++i) {
        // The target has to be renewed before each step: 0.2 m at a time, 8 m after 40 steps. The
        // 1.5 m between the faces is used up after about eight of them.
        pusher->MovePosition(pusher->position() + Vector3(0, 0, speed * DT));
        Step();
    }
    EXPECT_NEAR(pusher->position().z, 40 * speed * DT, 1e-3f) << "the kinematic body keeps to its path";
    EXPECT_GE(ball->velocity().z, speed - 0.5f) << "the dynamic body is carried along";
    // The half depths are 1 and 0.5, so touching boxes have centres 1.5 m apart; 1.4 allows for a
    // slight overlap.
    EXPECT_GT(ball->position().z, pusher->position().z + 1.4f) << "and stays in front";
    EXPECT_EQ(log->Count("CollisionEnter", "pusher"), 1);
}

TEST_F(KinematicTest, SwitchingKinematicOffLetsGravityAct) {
    Rigidbody* rb = BodyBox("k", Vector3(0, 5, 0), Vector3::one(), 1.0f, true);
    rb->SetIsKinematic(true);
    Step(5);
    // Compared exactly: five steps with gravity enabled leave a kinematic body untouched.
    EXPECT_EQ(rb->position().y, 5.0f);
    rb->SetIsKinematic(false);
    Step(5);
    EXPECT_LT(rb->position().y, 5.0f);
    EXPECT_LT(rb->velocity().y, 0.0f);
}

}  // namespace
