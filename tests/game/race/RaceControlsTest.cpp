/*
 * Checks how keyboard and pad input reach the race. Events go into the engine's input queue
 * through InputFeed, the next frame lets the input system read them, and RaceControls passes them
 * on to the display, whose effect is read from the movement flags, the race state, the camera and
 * the time scale. Racing brings the display to the point where controls count, so most tests call
 * it first. A pressed key stays down until it is released, and several tests rely on that across a
 * pause or the end of a run.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/StandardActions.h"
#include "game/race/RaceControls.h"
#include "tests/game/race/DisplayScene.h"

namespace displaytest {
namespace {

using engine::GamepadAxis;
using engine::InputFeed;
using engine::KeyCode;

// The display with its keyboard and pad controls, fed through the engine's input queue.
class RaceControlsTest : public DisplayTest {
protected:
    // The input system joins the runtime before the controls are added, so it is there from their
    // first frame.
    RaceControlsTest() {
        input = std::make_unique<engine::InputSystem>();
        runtime().AddSystem(input.get());
        controls = hud->AddComponent<game::RaceControls>();
    }
    // The runtime was given a plain pointer, so the system is taken out before the unique_ptr
    // frees it.
    ~RaceControlsTest() override { runtime().RemoveSystem(input.get()); }

    void Racing(GameMode mode = GameMode::Single) {
        OpenDisplay(mode);
        Go();
        Frames(1);
    }
    // Leaves the key down. The frame is needed because the event only waits in the queue until the
    // input system runs.
    void Press(KeyCode key) {
        InputFeed::KeyDown(key);
        Frames(1);
    }
    void Release(KeyCode key) {
        InputFeed::KeyUp(key);
        Frames(1);
    }

    std::unique_ptr<engine::InputSystem> input;
    game::RaceControls* controls = nullptr;
};

TEST_F(RaceControlsTest, KeysDriveTheCarThroughTheDisplaysButtons) {
    Racing();
    struct Case {
        KeyCode key;
        // A pointer to the flag lets one loop check arrows and letters alike: movement->*c.input
        // reads the flag named in the row.
        bool game::PlayerMovement::*input;
    };
    const Case cases[] = {{KeyCode::LeftArrow, &game::PlayerMovement::inputLeft},
                          {KeyCode::A, &game::PlayerMovement::inputLeft},
                          {KeyCode::RightArrow, &game::PlayerMovement::inputRight},
                          {KeyCode::D, &game::PlayerMovement::inputRight},
                          {KeyCode::UpArrow, &game::PlayerMovement::inputUp},
                          {KeyCode::W, &game::PlayerMovement::inputUp},
                          {KeyCode::DownArrow, &game::PlayerMovement::inputDown},
                          {KeyCode::S, &game::PlayerMovement::inputDown}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        Press(c.key);
        EXPECT_TRUE(movement->*c.input);
        // No new key event arrives in these frames, so the flag must hold by itself.
        Frames(3);
        EXPECT_TRUE(movement->*c.input) << "held";
        Release(c.key);
        EXPECT_FALSE(movement->*c.input);
    }
}

TEST_F(RaceControlsTest, OnlyChangesArePassedOnSoAHeldOnScreenButtonIsNotOverridden) {
    Racing();
    // The button sets the same flag as the left key. If the controls wrote the key's state every
    // frame, the unpressed key would clear the flag within the five frames that follow.
    page->OnLeftPointer(true);  // a finger on the left button
    Frames(5);
    EXPECT_TRUE(movement->inputLeft);
    Press(KeyCode::UpArrow);
    Release(KeyCode::UpArrow);
    EXPECT_TRUE(movement->inputLeft) << "other keys leave it alone";

    page->OnUpPointer(true);  // the throttle button, while no key is held
    Frames(5);
    EXPECT_TRUE(movement->inputUp);
}

TEST_F(RaceControlsTest, TheStickSteersBeyondTheDeadZone) {
    Racing();
    InputFeed::GamepadConnected(7, "Pad");
    Frames(1);
    struct Case {
        float x;
        bool left, right;
    };
    // 0.2 and -0.25 count as a stick at rest and 0.6 steers, so the limit lies somewhere between
    // 0.25 and 0.6. The last two cases swing from -0.9 straight to 0.9: left must be let go in the
    // same frame in which right begins.
    for (const Case c : {Case{0.2f, false, false}, Case{-0.25f, false, false}, Case{0.6f, false, true},
                         Case{0.0f, false, false}, Case{-0.9f, true, false}, Case{0.9f, false, true}}) {
        InputFeed::GamepadAxisChanged(7, GamepadAxis::LeftX, c.x);
        Frames(1);
        EXPECT_EQ(movement->inputLeft, c.left) << c.x;
        EXPECT_EQ(movement->inputRight, c.right) << c.x;
    }
}

// Analog steering for the length of a test.
struct AnalogSteering {
    // The flag is static and would leak into later tests. The destructor puts it back even when an
    // ASSERT leaves the test early.
    AnalogSteering() { game::RaceControls::analogSteering = true; }
    ~AnalogSteering() { game::RaceControls::analogSteering = false; }
};

TEST_F(RaceControlsTest, WithAnalogSteeringTheStickPlacesTheCarAcrossTheLanes) {
    const AnalogSteering analog;
    Racing();
    InputFeed::GamepadConnected(7, "Pad");
    struct Case {
        float x;
        int32_t lane;
    };
    // Lane positions run from 0 to 14 with 7 in the middle. The cases fit 7 plus 7 times the
    // stick, with the shift rounded and halves going outwards: 0.5 shifts by 3.5, taken as 4, to
    // 11; -0.5 goes to 3; 0.6 shifts by 4.2, so 11 again.
    for (const Case c : {Case{0.5f, 11}, Case{-0.5f, 3}, Case{0.0f, 7}, Case{1.0f, 14}, Case{-1.0f, 0}, Case{0.6f, 11}}) {
        InputFeed::GamepadAxisChanged(7, GamepadAxis::LeftX, c.x);
        Frames(1);
        EXPECT_EQ(movement->SteerLane(), c.lane) << c.x;
        EXPECT_FALSE(movement->inputLeft || movement->inputRight) << "the stick holds no lane steps";
    }

    // The stick is centred first, so that the key alone accounts for the steering that follows.
    InputFeed::GamepadAxisChanged(7, GamepadAxis::LeftX, 0.0f);
    Press(KeyCode::LeftArrow);
    EXPECT_TRUE(movement->inputLeft) << "keys still step lane by lane";
    Release(KeyCode::LeftArrow);
    EXPECT_FALSE(movement->inputLeft);
}

TEST_F(RaceControlsTest, AnalogSteeringFollowsTheStickAsBoundAndWaitsForAPad) {
    const AnalogSteering analog;
    Racing();
    Frames(1);
    // -1 stands for no lane asked for, which differs from 0, the leftmost position.
    EXPECT_EQ(movement->SteerLane(), -1) << "no pad, no stick to follow";

    InputFeed::GamepadConnected(7, "Pad");
    // STEER now reads the right stick with its sign turned round. Its 0.5 counts as -0.5 and gives
    // lane 3, while the left stick's 0.9, no longer bound, would have sent the car far to the
    // right.
    ASSERT_TRUE(Input::actions().SetBindings(engine::StandardActions::STEER,
                                             {engine::InputBinding::PadAxis(static_cast<int32_t>(GamepadAxis::RightX), -1.0f)}));
    InputFeed::GamepadAxisChanged(7, GamepadAxis::LeftX, 0.9f);
    InputFeed::GamepadAxisChanged(7, GamepadAxis::RightX, 0.5f);
    Frames(1);
    EXPECT_EQ(movement->SteerLane(), 3) << "the inverted right stick";
}

TEST_F(RaceControlsTest, NothingIsPassedOnBeforeTheGoOrAfterTheRun) {
    OpenDisplay();
    Frames(1);
    Press(KeyCode::LeftArrow);
    Press(KeyCode::LeftShift);
    Press(KeyCode::Escape);
    Frames(1);
    EXPECT_FALSE(movement->inputLeft);
    EXPECT_FALSE(race->slowmoed());
    EXPECT_NE(race->GameState(), States::Paused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // Let go before the start, so that the left key plays no part in the second half.
    Release(KeyCode::LeftArrow);

    Go();
    Press(KeyCode::RightArrow);
    ASSERT_TRUE(movement->inputRight);
    // The right key is still down here. The controls must clear the flag themselves because the
    // run has ended, not because of a key event.
    race->GamePlayStarted = false;  // the run ended
    Frames(1);
    EXPECT_FALSE(movement->inputRight) << "what the keys held is let go";
}

TEST_F(RaceControlsTest, NitroFollowsTheKeyAndSlowMotionTogglesOncePerPress) {
    Racing();
    // The nitro and slow motion ratios are filled before their keys are tried, so an empty meter
    // cannot be what decides the result.
    race->SetNitroRatio(0.8f);
    Press(KeyCode::Space);
    EXPECT_TRUE(race->NitroButtonPressed());
    EXPECT_TRUE(movement->NitroActive());
    Release(KeyCode::Space);
    EXPECT_FALSE(race->NitroButtonPressed());

    race->SetSlowmoRatio(1.0f);
    Press(KeyCode::LeftShift);
    Frames(10);
    EXPECT_TRUE(race->slowmoed()) << "holding the key toggles once";
    Release(KeyCode::LeftShift);
    Press(KeyCode::LeftShift);
    EXPECT_FALSE(race->slowmoed());
    Release(KeyCode::LeftShift);
}

TEST_F(RaceControlsTest, MultiModeHasNoSlowMotionKeyAndEscapeAsksToQuit) {
    Racing(GameMode::Multi);
    race->SetSlowmoRatio(1.0f);
    Press(KeyCode::LeftShift);
    Release(KeyCode::LeftShift);
    EXPECT_FALSE(race->slowmoed());

    Press(KeyCode::Escape);
    Release(KeyCode::Escape);
    EXPECT_TRUE(page->asked4Quit());
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f) << "no pause in multi mode";
    // The first Escape asked whether to quit; this second one is the answer: the display goes away
    // and the race is off.
    Press(KeyCode::Escape);
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_EQ(race->GameState(), States::Offgame);
}

TEST_F(RaceControlsTest, CameraKeyChangesTheCameraMode) {
    Racing();
    const int32_t before = camera->cameraIndex();
    Press(KeyCode::C);
    EXPECT_NE(camera->cameraIndex(), before);
    const int32_t after = camera->cameraIndex();
    Frames(5);
    EXPECT_EQ(camera->cameraIndex(), after) << "once per press";
}

TEST_F(RaceControlsTest, EscapePausesAndResumesThroughThePausePopup) {
    Racing();
    // The left key is held through the whole pause. Its steering is dropped on pausing and must
    // come back after the resume without a new key press.
    Press(KeyCode::LeftArrow);
    Press(KeyCode::Escape);
    EXPECT_EQ(race->GameState(), States::Paused);
    EXPECT_TRUE(Master()->IsPaused());
    EXPECT_TRUE(popups->gameObject()->activeSelf());
    EXPECT_TRUE(pausePopup->activeSelf());
    Release(KeyCode::Escape);
    EXPECT_FALSE(movement->inputLeft) << "a paused race holds no steering";

    Press(KeyCode::RightArrow);
    EXPECT_FALSE(movement->inputRight) << "keys do nothing while paused";
    Release(KeyCode::RightArrow);

    Press(KeyCode::Escape);
    EXPECT_EQ(race->GameState(), States::Racing);
    EXPECT_FALSE(Master()->IsPaused());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(popups->gameObject()->activeSelf()) << "the pop-up closes too";
    Frames(1);
    EXPECT_TRUE(movement->inputLeft) << "the key still held steers again";
}

TEST_F(RaceControlsTest, EscapeDoesNotPauseWhileThePauseButtonIsLocked) {
    Racing();
    // The Escape key goes by the state of the on-screen pause button, so locking the button locks
    // the key.
    pauseButton->SetInteractable(false);
    Press(KeyCode::Escape);
    Frames(1);
    EXPECT_EQ(race->GameState(), States::Racing);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(RaceControlsTest, LosingTheWindowFocusFreezesTheRaceAndLetsGoOfTheKeys) {
    Racing();
    Press(KeyCode::UpArrow);
    ASSERT_TRUE(movement->inputUp);
    InputFeed::Focus(false);
    // The input queue and the runtime are told separately: the first concerns the keys, the second
    // the freezing of the race.
    runtime().NotifyApplicationFocus(false);
    Frames(1);
    EXPECT_TRUE(Master()->IsPaused());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(movement->inputUp);

    InputFeed::Focus(true);
    runtime().NotifyApplicationFocus(true);
    Frames(1);
    EXPECT_FALSE(Master()->IsPaused());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(race->GameState(), States::Racing);
}

TEST_F(RaceControlsTest, HidingTheDisplayLetsGoOfHeldControls) {
    Racing();
    Press(KeyCode::UpArrow);
    ASSERT_TRUE(movement->inputUp);
    ui->ShowPage(game::UIScreens::GarageScreen);
    // No frame runs between ShowPage and this check, so the flag has to be cleared by the page
    // change itself.
    EXPECT_FALSE(movement->inputUp);
    Release(KeyCode::UpArrow);
}

TEST_F(RaceControlsTest, AHitShakesThePadsOncePerHit) {
    Racing();
    // The pad's id is 3, yet TakeRumble asks for 0: it goes by the pad's place among those
    // connected, not by the id.
    engine::InputFeed::GamepadConnected(3, "Pad");
    Frames(1);
    engine::GamepadRumble rumble;
    EXPECT_FALSE(engine::Input::TakeRumble(0, rumble)) << "no hit, no rumble";

    movement->timeLostForHit = 0.6f;  // what a hit on the car starts
    Frames(1);
    ASSERT_TRUE(engine::Input::TakeRumble(0, rumble));
    EXPECT_GT(rumble.lowFrequency, 0.0f);
    EXPECT_FLOAT_EQ(rumble.seconds, game::RaceControls::HIT_RUMBLE_SECONDS);
    Frames(5);
    // TakeRumble removes what it returns, so a true here would mean a second rumble was asked for
    // during the same hit.
    EXPECT_FALSE(engine::Input::TakeRumble(0, rumble)) << "the same hit shakes once";

    // One frame with the timer below zero ends the hit. Without it the second 0.6 would look like
    // the first hit going on.
    movement->timeLostForHit = -1.0f;
    Frames(1);
    movement->timeLostForHit = 0.6f;
    Frames(1);
    EXPECT_TRUE(engine::Input::TakeRumble(0, rumble)) << "the next hit shakes again";
}


}  // namespace
}  // namespace displaytest
