/*
 * Tests three camera controllers with simulated input. The fixture registers its own input system
 * with the headless runtime; a test queues mouse or touch events and then runs a frame, because
 * the cameras react to input as frames pass. Many expected values are exact, worked out from
 * pixels per frame, the smoothing per frame and a rate of 60 frames per second, so a change to any
 * of these shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Routine.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "game/foundation/GameMessages.h"
#include "game/race/CameraOrbit.h"
#include "game/race/CameraRotate.h"
#include "game/race/MouseLookSimple.h"
#include "support/HeadlessFixture.h"

namespace {

using namespace engine;
using game::CameraOrbit;
using game::CameraRotate;
using game::MouseLookSimple;

// The headless engine with an input system fed by the tests.
class CameraControlsTest : public testsupport::HeadlessTest {
protected:
    CameraControlsTest() {
        _input = std::make_unique<InputSystem>();
        runtime().AddSystem(_input.get());
        InputFeed::MouseMove(_mouse);  // the pointer is known before any test moves it
        Frames(1);
    }
    // The runtime was given a raw pointer, so the system is taken out before the member that owns
    // it is destroyed.
    ~CameraControlsTest() override { runtime().RemoveSystem(_input.get()); }

    // Moves the mouse by (dx, dy) pixels in each of `frames` frames.
    void DragMouse(float dx, float dy, int frames) {
        for (int i = 0; i < frames; ++i) {
            // The feed takes absolute positions, so the pointer is kept in a member and a later
            // drag goes on from where the last one ended.
            _mouse += Vector2(dx, dy);
            InputFeed::MouseMove(_mouse);
            Frames(1);
        }
    }

private:
    std::unique_ptr<InputSystem> _input;
    Vector2 _mouse{400, 300};
};

TEST(CameraRotateClampTest, AnglesWrapOnceThenClamp) {
    struct Case {
        float angle, min, max, expected;
    };
    // One turn at most is added or removed before the clamp: 400 becomes 40, but 800 becomes 440
    // and is then cut to 360. Exactly 360 is not wrapped.
    const Case cases[] = {
        {400, -360, 360, 40}, {400, -80, 80, 40}, {-100, -80, 80, -80},  {100, -80, 80, 80},    {-400, -360, 360, -40},
        {-370, -80, 80, -10}, {30, -80, 80, 30},  {360, -360, 360, 360}, {800, -360, 360, 360},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CameraRotate::ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.angle << " in [" << c.min << ", " << c.max << "]";
}

TEST_F(CameraControlsTest, CameraRotateMakesItsOwnTargetAndHoldsItsDistance) {
    GameObject* camObject = Make("GarageCamera");
    camObject->transform()->SetPosition(Vector3(0, 2, -10));
    auto* orbit = camObject->AddComponent<CameraRotate>();
    ASSERT_TRUE(orbit->targetObject);
    EXPECT_EQ(orbit->targetObject->name(), "Cam Target");
    // The target is made as soon as the component is added, 5 units ahead of the camera: z goes
    // from -10 to -5.
    EXPECT_EQ(orbit->targetObject->position(), Vector3(0, 2, -5));
    EXPECT_EQ(CameraRotate::instance.Get(), orbit);
    EXPECT_FLOAT_EQ(orbit->currentDistance, 5.0f);
    EXPECT_FLOAT_EQ(orbit->desiredDistance, 5.0f);

    Frames(30);
    const Vector3 target = orbit->targetObject->position();
    EXPECT_NEAR(Vector3::Distance(camObject->transform()->position(), target), 5.0f, 1e-3f);
    EXPECT_NEAR(camObject->transform()->position().z, -10.0f, 1e-3f) << "idle: the pose it woke with";

    // A zoom beyond the limit is held at the limit and approached smoothly.
    orbit->desiredDistance = 50.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(orbit->desiredDistance, 20.0f);
    // A tenth of the remaining gap is closed in a frame: 5 + 0.1 * (20 - 5) = 6.5. After 120 more
    // frames the rest is far below the tolerance.
    EXPECT_NEAR(orbit->currentDistance, 5.0f + 0.1f * 15.0f, 1e-3f);
    Frames(120);
    EXPECT_NEAR(Vector3::Distance(camObject->transform()->position(), target), 20.0f, 0.01f);
}

TEST_F(CameraControlsTest, CameraRotateTurnsOnlyWhileDragged) {
    GameObject* camObject = Make("GarageCamera");
    auto* orbit = camObject->AddComponent<CameraRotate>();
    Frames(2);
    DragMouse(30, 0, 10);
    EXPECT_FLOAT_EQ(orbit->xDeg, 0.0f) << "moving the mouse without a drag turns nothing";

    orbit->gameObject()->SendMessage(game::msg::OnBeginDrag);
    DragMouse(30, 0, 10);
    EXPECT_GT(orbit->xDeg, 10.0f);
    const float turned = orbit->xDeg;
    // Moving the mouse up lowers yDeg. These 1000 pixels are far more than it takes to reach the
    // limit.
    DragMouse(0, 50, 20);
    EXPECT_FLOAT_EQ(orbit->xDeg, turned);
    EXPECT_FLOAT_EQ(orbit->yDeg, -80.0f) << "pitch held at its limit";
    orbit->gameObject()->SendMessage(game::msg::OnEndrag);
    DragMouse(30, 0, 10);
    EXPECT_FLOAT_EQ(orbit->xDeg, turned);

    // Time for the smoothed rotation to catch up with the angles. The camera then sits 5 units
    // behind the target along its own view direction.
    Frames(120);
    const Vector3 expected =
        orbit->targetObject->position() - Quaternion::Euler(orbit->yDeg, orbit->xDeg, 0) * Vector3::forward() * 5.0f;
    EXPECT_NEAR(Vector3::Distance(camObject->transform()->position(), expected), 0.0f, 0.01f);
}

TEST_F(CameraControlsTest, CameraRotateSetPosMovesOverTwentyFrames) {
    auto* orbit = Make("GarageCamera")->AddComponent<CameraRotate>();
    // SetPos is a coroutine and moves on with the frames. The loose bounds at frame 10 rule out a
    // jump to the end; by frame 25 the values must be exact.
    orbit->StartCoroutine(orbit->SetPos(40.0f, 20.0f, 10.0f));
    Frames(10);
    EXPECT_GT(orbit->xDeg, 5.0f);
    EXPECT_LT(orbit->xDeg, 35.0f);
    Frames(15);
    EXPECT_FLOAT_EQ(orbit->xDeg, 40.0f);
    EXPECT_FLOAT_EQ(orbit->yDeg, 20.0f);
    EXPECT_FLOAT_EQ(orbit->desiredDistance, 10.0f);
}

TEST_F(CameraControlsTest, CameraOrbitFollowsTouchDragsWithinItsLimits) {
    GameObject* pivot = Make("Car");
    pivot->transform()->SetPosition(Vector3(0, 1, 0));
    GameObject* camObject = Make("OrbitCamera");
    // Inactive during setup, so that enabling the component already sees the target and the
    // distance and copies 12 into targetDistance.
    camObject->SetActive(false);
    auto* orbit = camObject->AddComponent<CameraOrbit>();
    orbit->target = pivot->transform();
    orbit->distance = 12.0f;
    orbit->smoothingZoom = 1.0f;
    camObject->SetActive(true);
    EXPECT_FLOAT_EQ(orbit->targetDistance, 12.0f);

    Frames(1);
    EXPECT_NEAR(Vector3::Distance(camObject->transform()->position(), pivot->transform()->position()), 12.0f, 1e-3f);

    // A long upward drag: the pitch stops at its limit.
    Vector2 finger(100, 590);
    InputFeed::TouchDown(1, finger);
    // The touch gets a frame of its own before it moves, so that the drag has a starting point.
    Frames(1);
    for (int i = 0; i < 30; ++i) {
        finger += Vector2(5, -15);
        InputFeed::TouchMove(1, finger);
        Frames(1);
        EXPECT_LE(orbit->y, 60.0f + 1e-3f);
    }
    InputFeed::TouchUp(1, finger);
    Frames(1);
    EXPECT_NEAR(orbit->y, 60.0f, 1e-3f);
    // The drag keeps turning a little after the finger lifts, dying away.
    const float spin = orbit->xVelocity;
    EXPECT_GT(spin, 0.0f);
    Frames(1);
    // The leftover spin keeps nine tenths of its speed from one frame to the next.
    EXPECT_NEAR(orbit->xVelocity, spin * 0.9f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(camObject->transform()->position(), pivot->transform()->position()), 12.0f, 1e-3f);

    // Re-enabling starts over.
    camObject->SetActive(false);
    camObject->SetActive(true);
    EXPECT_FLOAT_EQ(orbit->y, 0.0f);
    EXPECT_FLOAT_EQ(orbit->xVelocity, 0.0f);
}

TEST_F(CameraControlsTest, MouseLookTurnsTheMainCameraAndFliesWhileHeld) {
    GameObject* camObject = Make("FreeCamera");
    camObject->SetTag("MainCamera");
    camObject->AddComponent<Camera>();
    ASSERT_EQ(Camera::main(), camObject->GetComponent<Camera>());
    auto* look = camObject->AddComponent<MouseLookSimple>();
    Frames(1);

    DragMouse(0, 10, 10);  // 10 px per frame at 0.1 per px and sensitivity 2: 2 degrees a frame
    EXPECT_NEAR(look->rotationY, 20.0f, 1e-3f);
    DragMouse(0, 20, 10);
    // 20 pixels give 4 degrees a frame, so ten frames would take the pitch from 20 to 60; it stops
    // at 50. Looking up is a negative turn about x, which reads as 360 - 50 = 310.
    EXPECT_FLOAT_EQ(look->rotationY, 50.0f) << "pitch held at 50";
    EXPECT_NEAR(camObject->transform()->localEulerAngles().x, 310.0f, 1e-2f);
    DragMouse(5, 0, 3);
    EXPECT_NEAR(look->rotationX, 3.0f, 1e-2f);
    EXPECT_EQ(camObject->transform()->position(), Vector3()) << "nothing held: no flight";

    InputFeed::MouseButton(0, true);
    Frames(30);
    InputFeed::MouseButton(0, false);
    Frames(1);
    // Thirty frames are 0.5 s, so 50 units. The tolerance of 2 allows for one frame of travel more
    // or less, about 1.67 units.
    EXPECT_NEAR(camObject->transform()->position().magnitude(), 50.0f, 2.0f) << "half a second at 100 per second";
}

}  // namespace
