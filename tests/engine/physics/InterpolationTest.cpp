#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

using namespace engine;

namespace {

class InterpolationTest : public physicstest::PhysicsTest {};

// At 60 frames a second and 50 steps a second, one frame in six has no step.
TEST_F(InterpolationTest, InterpolatedBodiesShowInBetweenPosesEveryFrame) {
    Rigidbody* smooth = BodyBox("smooth", Vector3(0, 0, 0), Vector3::one());
    smooth->SetInterpolation(RigidbodyInterpolation::Interpolate);
    Rigidbody* plain = BodyBox("plain", Vector3(5, 0, 0), Vector3::one());
    for (Rigidbody* rb : {smooth, plain}) rb->SetVelocity(Vector3(0, 0, 30));
    Frames(12);
    float lastSmooth = smooth->transform()->position().z;
    float lastPlain = plain->transform()->position().z;
    int plainStill = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        float s = smooth->transform()->position().z;
        float p = plain->transform()->position().z;
        EXPECT_NEAR(s - lastSmooth, 30.0f / 60.0f, 0.02f) << "frame " << i;
        if (p == lastPlain) ++plainStill;
        // The true pose is a whole number of steps; the shown one trails it by less than a step.
        float truth = smooth->position().z;
        EXPECT_LE(s, truth + 1e-4f);
        EXPECT_GE(s, truth - 30.0f * physicstest::DT - 1e-4f);
        EXPECT_NEAR(std::fmod(truth + 1e-4f, 30.0f * physicstest::DT), 0.0f, 1e-3f);
        lastSmooth = s;
        lastPlain = p;
    }
    // Five frames in thirty have no step (one more or less, by where the clock starts).
    EXPECT_GE(plainStill, 4) << "without interpolation the transform stands still in frames without a step";
    EXPECT_LE(plainStill, 6);
}

TEST_F(InterpolationTest, GameCodeMovingTheTransformStillTeleports) {
    Rigidbody* rb = BodyBox("rb", Vector3(0, 0, 0), Vector3::one());
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb->SetVelocity(Vector3(0, 0, 30));
    Frames(10);
    rb->transform()->SetPosition(Vector3(0, 0, 500));
    Frames(2);  // at least one step
    EXPECT_GE(rb->position().z, 500.0f);
    EXPECT_GE(rb->transform()->position().z, 500.0f) << "no smear back towards the old place";
    EXPECT_LT(rb->transform()->position().z, 501.0f);
}

}  // namespace
