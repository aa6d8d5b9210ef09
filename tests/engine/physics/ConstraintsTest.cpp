/*
 * Checks that freeze flags on a rigidbody hold back exactly the position and rotation axes they
 * name. A table pairs flag sets with the axes still expected to move or turn, and one loop drives
 * a fresh body through the rows with the same velocity, spin and push. Two further tests cover a
 * collision against a frozen axis and a rotation set by code while rotation is frozen.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

using namespace engine;

namespace {

class ConstraintsTest : public physicstest::PhysicsTest {};

struct FreezeCase {
    RigidbodyConstraints constraints;
    bool moves[3];  // x, y, z of the position
    bool turns[3];  // about x, y, z
};

TEST_F(ConstraintsTest, FrozenAxesNeitherMoveNorTurn) {
    using C = RigidbodyConstraints;
    const FreezeCase cases[] = {
        {C::None, {true, true, true}, {true, true, true}},
        {C::FreezePositionX, {false, true, true}, {true, true, true}},
        {C::FreezePositionY, {true, false, true}, {true, true, true}},
        {C::FreezePositionZ, {true, true, false}, {true, true, true}},
        {C::FreezePosition, {false, false, false}, {true, true, true}},
        {C::FreezeRotationX, {true, true, true}, {false, true, true}},
        {C::FreezeRotationY, {true, true, true}, {true, false, true}},
        {C::FreezeRotationZ, {true, true, true}, {true, true, false}},
        {C::FreezeRotation, {true, true, true}, {false, false, false}},
        {C::FreezeAll, {false, false, false}, {false, false, false}},
        {C::FreezePositionY | C::FreezeRotation, {true, false, true}, {false, false, false}},
    };
    for (const FreezeCase& c : cases) {
        Rigidbody* rb = BodyBox("b", Vector3(0, 0, 0), Vector3::one(), 1.0f, true);
        rb->SetConstraints(c.constraints);
        Step();
        rb->SetVelocity(Vector3(1, 2, 3));
        rb->SetAngularVelocity(Vector3(0.5f, 0.5f, 0.5f));
        // The push adds to the velocity just set, giving (2, 3, 4), so a free axis cannot end at
        // zero by cancelling out. Gravity is on, but ten steps of it take only about 0.2 m off the
        // 0.6 m climb in y.
        rb->AddForce(Vector3(1, 1, 1), ForceMode::VelocityChange);
        Step(10);
        Vector3 p = rb->position();
        Vector3 w = rb->angularVelocity();
        for (int axis = 0; axis < 3; ++axis) {
            // The comparison with zero is exact: a frozen axis may not drift at all, not even by a
            // rounding error.
            EXPECT_EQ(p[axis] != 0.0f, c.moves[axis]) << "case " << static_cast<int>(c.constraints) << " axis " << axis;
            EXPECT_EQ(w[axis] != 0.0f, c.turns[axis]) << "case " << static_cast<int>(c.constraints) << " axis " << axis;
        }
        if (!c.turns[0] && !c.turns[1] && !c.turns[2]) {
            EXPECT_EQ(rb->rotation(), Quaternion::identity());
        }
        // The next case starts at the same origin, so this body has to be gone or the two would
        // collide.
        Object::DestroyImmediate(rb->gameObject());
    }
}

TEST_F(ConstraintsTest, AHitDoesNotPushAlongAFrozenAxis) {
    Rigidbody* target = BodyBox("target", Vector3(0, 0, 0), Vector3::one(), 1.0f);
    target->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    Rigidbody* bullet = BodyBox("bullet", Vector3(-3, 0, 0), Vector3::one(), 1.0f);
    // At 20 m/s the bullet covers 0.4 m a step, so the 2 m between the faces is closed after about
    // five of the twenty steps.
    bullet->SetVelocity(Vector3(20, 0, 0));
    Step(20);
    EXPECT_EQ(target->position().x, 0.0f);
    // Two 1 m boxes touch with their centres 1 m apart, that is at x = -1; the bound of -0.9
    // allows 0.1 m of overlap.
    EXPECT_LT(bullet->position().x, -0.9f) << "the frozen box stops it like a wall";
}

TEST_F(ConstraintsTest, FrozenRotationCanStillBeSetByCode) {
    Rigidbody* rb = BodyBox("b", Vector3(0, 0, 0), Vector3::one());
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Step();
    rb->MoveRotation(Quaternion::Euler(0.0f, 45.0f, 0.0f));
    Step();
    EXPECT_NEAR(rb->rotation().eulerAngles().y, 45.0f, 0.01f);
    EXPECT_TRUE(rb->freezeRotation());
    rb->SetFreezeRotation(false);
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::None);
}

}  // namespace
