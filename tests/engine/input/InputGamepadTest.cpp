/*
 * Checks gamepads from connection to action: slots and button edges, dead zones, rumble requests,
 * the tilt and smoothed axes that keys and sticks share, and per-pad bindings and strengths.
 * Events name a pad by the platform's device id, while queries use the slot it was given, and
 * settings of its own go by a third name, the model id. Fed events take effect at the next frame,
 * and edges last one frame, so the number and place of the Frame calls matter. A second fixture
 * starts with two pads of different models.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "InputFixture.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

class InputGamepadTest : public inputtest::InputTest {
protected:
    static constexpr int32_t PAD = 17;  // the platform's id, not the slot
    void Connect(int32_t device = PAD, const char* name = "Test Pad") {
        InputFeed::GamepadConnected(device, name);
        // The pad has no slot until a frame has taken the event in.
        Frame();
    }
};

TEST_F(InputGamepadTest, APadTakesASlotAndReportsButtonEdges) {
    Connect();
    ASSERT_EQ(Input::gamepadCount(), 1);
    const GamepadState& pad = Input::GetGamepad(0);
    EXPECT_TRUE(pad.connected);
    EXPECT_EQ(pad.name, "Test Pad");
    EXPECT_EQ(pad.deviceId, PAD);

    // A tap that begins and ends within one frame must not be lost: the first frame reports the
    // press and the button as held, the next one the release.
    InputFeed::GamepadButtonChanged(PAD, GamepadButton::South, true);
    InputFeed::GamepadButtonChanged(PAD, GamepadButton::South, false);
    Frame();
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::South));
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::South, 0));
    // Slot 1 is empty and reads as not held. Without a slot number, as above, the question is
    // about the pads together.
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::South, 1));
    Frame();
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::South));
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::South));

    InputFeed::GamepadButtonChanged(PAD, GamepadButton::Start, true);
    // An event for an unknown device is dropped without disturbing the Start press fed just before
    // it.
    InputFeed::GamepadButtonChanged(99, GamepadButton::North, true);  // no such pad
    Frame();
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::Start));
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::North));

    // Start is still held at this point, so the disconnect itself has to produce the release.
    InputFeed::GamepadDisconnected(PAD);
    Frame();
    EXPECT_EQ(Input::gamepadCount(), 0);
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::Start, 0)) << "a pad that goes lets go of its buttons";
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::Start));
    Frame();
    // That release is an ordinary edge, gone after one frame.
    EXPECT_FALSE(Input::GetGamepadButtonUp(GamepadButton::Start));
}

TEST_F(InputGamepadTest, SticksHaveARadialDeadZoneAndTriggersAFloor) {
    Connect();
    struct Case {
        GamepadAxis axis;
        float raw;
        float expected;
    };
    // Beyond a dead zone of 0.2 a stick is rescaled to its full range: 0.6 gives (0.6 - 0.2) / 0.8
    // = 0.5, and 3.0 is capped at 1. A trigger is only cut off near rest and not rescaled, so 0.4
    // stays 0.4, and a negative reading becomes 0.
    const Case cases[] = {
        {GamepadAxis::LeftX, 0.15f, 0.0f},        {GamepadAxis::LeftX, 0.2f, 0.0f},
        {GamepadAxis::LeftX, 0.6f, 0.5f},         {GamepadAxis::LeftX, -1.0f, -1.0f},
        {GamepadAxis::LeftX, 3.0f, 1.0f},         {GamepadAxis::RightY, 0.6f, 0.5f},
        {GamepadAxis::RightTrigger, 0.03f, 0.0f}, {GamepadAxis::RightTrigger, 0.4f, 0.4f},
        {GamepadAxis::LeftTrigger, -0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(GamepadAxisName(c.axis)) + " " + std::to_string(c.raw));
        InputFeed::GamepadAxisChanged(PAD, c.axis, c.raw);
        Frame();
        EXPECT_NEAR(Input::GetGamepadAxis(c.axis), c.expected, 1e-5f);
        EXPECT_NEAR(Input::GetGamepadAxis(c.axis, 0), c.expected, 1e-5f);
        // Both axes of a stick share one dead zone, so a deflection left over from this row could
        // change a later result.
        InputFeed::GamepadAxisChanged(PAD, c.axis, 0.0f);
        Frame();
    }
    // The dead zone is round: a diagonal inside it stays at rest.
    InputFeed::GamepadAxisChanged(PAD, GamepadAxis::LeftX, 0.13f);
    InputFeed::GamepadAxisChanged(PAD, GamepadAxis::LeftY, 0.13f);
    Frame();
    EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 0.0f);
    InputFeed::GamepadAxisChanged(PAD, GamepadAxis::LeftY, 0.3f);
    Frame();
    EXPECT_GT(Input::GetGamepadAxis(GamepadAxis::LeftX), 0.0f);
}

TEST_F(InputGamepadTest, SeveralPadsAndTheStrongestWins) {
    Connect(1, "One");
    Connect(2, "Two");
    EXPECT_EQ(Input::gamepadCount(), 2);
    EXPECT_EQ(Input::GetGamepad(1).name, "Two");
    // After the dead zone the pads give 0.5 and -1. The larger deflection wins whatever its sign;
    // a plain maximum would pick 0.5 and a sum would give -0.5.
    InputFeed::GamepadAxisChanged(1, GamepadAxis::LeftX, 0.6f);
    InputFeed::GamepadAxisChanged(2, GamepadAxis::LeftX, -1.0f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX, 0), 0.5f);

    Connect(3, "Three");
    Connect(4, "Four");
    // Every slot is taken by now, so this pad is turned away with a warning instead of replacing
    // another.
    Connect(5, "Five");
    EXPECT_EQ(Input::gamepadCount(), Input::MAX_GAMEPADS);
    EXPECT_TRUE(log().ContainsSubstring(LogLevel::Warning, "Gamepad 5 ignored"));

    // A slot freed by a pad that went is taken by the next one.
    InputFeed::GamepadDisconnected(2);
    // Connect runs the frame, so the old pad's leaving and the new one's arrival are handled
    // together, in the order fed. The old stick stood at -1, and the newcomer must not inherit it.
    Connect(6, "Six");
    EXPECT_EQ(Input::GetGamepad(1).name, "Six");
    EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX, 1), 0.0f);
}

TEST_F(InputGamepadTest, RumbleRequestsWaitForThePlatformOnce) {
    Connect(1, "One");
    Connect(2, "Two");
    // With no slot given, the request goes to both connected pads.
    Input::RumbleGamepad(0.5f, 2.0f, 0.3f);
    GamepadRumble r;
    for (int32_t slot : {0, 1}) {
        // Taking a request removes it, so the platform starts each rumble once.
        ASSERT_TRUE(Input::TakeRumble(slot, r)) << slot;
        EXPECT_FLOAT_EQ(r.lowFrequency, 0.5f);
        EXPECT_FLOAT_EQ(r.highFrequency, 1.0f) << "clamped";
        EXPECT_FLOAT_EQ(r.seconds, 0.3f);
        EXPECT_FALSE(Input::TakeRumble(slot, r)) << "taken once";
    }
    // The fourth argument limits the request to one slot, here the second pad.
    Input::RumbleGamepad(1, 1, 1, 1);
    EXPECT_FALSE(Input::TakeRumble(0, r));
    EXPECT_TRUE(Input::TakeRumble(1, r));
    Input::RumbleGamepad(1, 1, 1, 3);  // an empty slot
    EXPECT_FALSE(Input::TakeRumble(3, r));
    // A slot number beyond the last one is answered with false too.
    EXPECT_FALSE(Input::TakeRumble(9, r));
}

TEST_F(InputGamepadTest, TiltFollowsTheSteeringKeysOrTheStick) {
    // Steering sets the x part, and the rest of the vector shrinks to keep the length at 1; at
    // full steering x holds it all.
    auto expectTilt = [](float x) {
        Vector3 a = Input::acceleration();
        EXPECT_NEAR(a.x, x, 1e-5f);
        EXPECT_NEAR(a.magnitude(), 1.0f, 1e-5f) << "one g, whichever way the device is held";
    };
    Frame();
    expectTilt(0.0f);
    InputFeed::KeyDown(KeyCode::LeftArrow);
    Frame();
    expectTilt(-1.0f);
    // Release and opposite press in one frame take the tilt straight from one side to the other.
    InputFeed::KeyUp(KeyCode::LeftArrow);
    InputFeed::KeyDown(KeyCode::D);
    Frame();
    expectTilt(1.0f);
    InputFeed::KeyUp(KeyCode::D);
    Frame();
    expectTilt(0.0f);

    Connect();
    InputFeed::GamepadAxisChanged(PAD, GamepadAxis::LeftX, 0.6f);
    Frame();
    // The tilt uses the stick after its dead zone, so 0.6 arrives as 0.5.
    expectTilt(0.5f);
    EXPECT_GT(Input::acceleration().x, 0.1f) << "past the game's tilt threshold";
    InputFeed::GamepadAxisChanged(PAD, GamepadAxis::LeftX, 0.0f);
    InputFeed::GamepadButtonChanged(PAD, GamepadButton::DPadLeft, true);
    Frame();
    expectTilt(-1.0f);

    // A real sensor, when one reports, is read as it is.
    InputFeed::Acceleration({0.3f, -0.9f, -0.2f});
    Frame();
    EXPECT_EQ(Input::acceleration(), Vector3(0.3f, -0.9f, -0.2f));
    InputFeed::ClearAcceleration();
    Frame();
    // Once the sensor is cleared, the D-pad that was held all along counts again.
    expectTilt(-1.0f);
}

TEST_F(InputGamepadTest, HorizontalMovesWithSensitivityAndGravityAndSnapsWhenReversed) {
    Frame();  // a first frame, so that the frame time is known
    // Three units a second at 60 frames a second is 0.05 a frame. Five frames give 0.25, and full
    // travel takes twenty, so the 35 frames below are well past the cap.
    const float step = 3.0f / 60.0f;
    InputFeed::KeyDown(KeyCode::RightArrow);
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), step, 1e-5f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    Frames(4);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 5 * step, 1e-5f);
    Frames(30);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f) << "capped at full travel";

    InputFeed::KeyUp(KeyCode::RightArrow);
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.0f - step, 1e-5f) << "falls back at the gravity rate";
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);

    // From 0.95 a plain ramp would reach only 0.90. The value drops to 0 first and then takes one
    // step, to -0.05.
    InputFeed::KeyDown(KeyCode::A);
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -step, 1e-5f) << "reversing snaps through rest";

    InputFeed::KeyUp(KeyCode::A);
    InputFeed::KeyDown(KeyCode::W);
    Frames(2);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 2 * step, 1e-5f);

    InputFeed::KeyUp(KeyCode::W);
    Connect();
    // The stick is not ramped: a single frame gives its whole -0.5, whatever travel the released W
    // key has left.
    InputFeed::GamepadAxisChanged(PAD, GamepadAxis::LeftY, -0.6f);
    Frame();
    EXPECT_NEAR(Input::GetAxis("Vertical"), -0.5f, 1e-5f) << "the stick wins when it is the stronger";
    EXPECT_NEAR(Input::GetAxisRaw("Vertical"), -0.5f, 1e-5f);
}

TEST_F(InputGamepadTest, ActionsReadKeysButtonsAndAxes) {
    Connect();
    // The same trigger is read in two ways: as an axis it gives 0.3 at once, as a button it waits
    // for half travel.
    InputFeed::GamepadAxisChanged(PAD, GamepadAxis::RightTrigger, 0.3f);
    Frame();
    EXPECT_NEAR(Input::GetActionAxis("Throttle"), 0.3f, 1e-5f) << "a trigger gives its travel";
    EXPECT_FALSE(Input::GetAction("Throttle")) << "not pressed below half travel";
    InputFeed::GamepadAxisChanged(PAD, GamepadAxis::RightTrigger, 0.8f);
    Frame();
    EXPECT_TRUE(Input::GetActionDown("Throttle"));
    Frame();
    EXPECT_TRUE(Input::GetAction("Throttle"));
    EXPECT_FALSE(Input::GetActionDown("Throttle")) << "the edge is one frame long";
    // The trigger goes and the key arrives in the same frame. The action is judged over its
    // bindings together, so it stays held and there is neither an up nor a new down edge.
    InputFeed::GamepadAxisChanged(PAD, GamepadAxis::RightTrigger, 0.0f);
    InputFeed::KeyDown(KeyCode::W);
    Frame();
    EXPECT_TRUE(Input::GetAction("Throttle")) << "the key holds it as the trigger lets go";
    EXPECT_FALSE(Input::GetActionUp("Throttle"));
    InputFeed::KeyUp(KeyCode::W);
    Frame();
    EXPECT_TRUE(Input::GetActionUp("Throttle"));

    // Steering: opposite keys cancel, the stick counts when stronger.
    InputFeed::KeyDown(KeyCode::LeftArrow);
    InputFeed::KeyDown(KeyCode::RightArrow);
    Frame();
    EXPECT_EQ(Input::GetActionAxis("Steer"), 0.0f);
    InputFeed::KeyUp(KeyCode::RightArrow);
    Frame();
    EXPECT_EQ(Input::GetActionAxis("Steer"), -1.0f);
    EXPECT_TRUE(Input::GetAction("Steer"));
    InputFeed::KeyUp(KeyCode::LeftArrow);
    InputFeed::GamepadAxisChanged(PAD, GamepadAxis::LeftX, 0.6f);
    Frame();
    EXPECT_NEAR(Input::GetActionAxis("Steer"), 0.5f, 1e-5f);
}

TEST_F(InputGamepadTest, NothingIsAllocatedPerFrameWhileInputFlows) {
    Connect();
    InputFeed::MouseMove({0, 0});
    // Lets anything that is set up on first use happen before the counting starts.
    Frame();
    testsupport::AllocationScope scope;
    // Mixes the kinds of input with different periods, so that presses, repeats and releases fall
    // together in changing ways. The touch is lifted only in every fifth frame, so many of its
    // down events are for a finger already down.
    for (int f = 0; f < 120; ++f) {
        auto x = static_cast<float>(f);
        InputFeed::Key(KeyCode::Space, f % 3 == 0);
        InputFeed::KeyDown(KeyCode::LeftArrow);
        InputFeed::KeyUp(KeyCode::LeftArrow);
        InputFeed::MouseMove({x, x * 0.5f});
        InputFeed::MouseButton(0, f % 4 < 2);
        InputFeed::MouseWheel({0, 1});
        InputFeed::TouchDown(9, {x, 1});
        InputFeed::TouchMove(9, {x + 3, 2});
        if (f % 5 == 0) InputFeed::TouchUp(9, {x, 2});
        InputFeed::GamepadAxisChanged(PAD, GamepadAxis::LeftX, (f % 10) / 10.0f);
        InputFeed::GamepadButtonChanged(PAD, GamepadButton::South, f % 2 == 0);
        Frame();
        (void)Input::GetAction("Nitro");
        (void)Input::GetAxis("Mouse X");
        (void)Input::acceleration();
    }
    EXPECT_EQ(scope.Count(), 0u);
    // Guards the count above: a feed that dropped events when full could also get by without
    // allocating.
    EXPECT_EQ(InputFeed::DroppedEvents(), 0u);
}

}  // namespace

namespace {

// Two players' pads, of two models; the second plays with its own nitro button.
class InputPadPlayersTest : public inputtest::InputTest {
protected:
    // Devices 1 and 2 take slots 0 and 1; the third argument is the model id under which a pad's
    // own settings are kept.
    InputPadPlayersTest() {
        InputFeed::GamepadConnected(1, "Pad One", "model-a");
        InputFeed::GamepadConnected(2, "Pad Two", "model-b");
        Frame();
    }
    // These strengths are static members of Input, so they would outlast the fixture and weaken
    // the rumble in later tests.
    ~InputPadPlayersTest() override {
        Input::ClearPadRumbleStrengths();
        Input::rumbleStrength = 1.0f;
    }
    // GetAction does not say which pad caused it, so one device presses alone and lets go again
    // before the next call.
    bool NitroWith(int32_t device, GamepadButton button) {
        InputFeed::GamepadButtonChanged(device, button, true);
        Frame();
        const bool held = Input::GetAction("Nitro");
        InputFeed::GamepadButtonChanged(device, button, false);
        Frame();
        return held;
    }
};

TEST_F(InputPadPlayersTest, EachPadDrivesTheActionsWithItsOwnControlsOrTheSharedOnes) {
    ASSERT_EQ(Input::GetGamepad(0).id, "model-a");
    ASSERT_EQ(Input::GetGamepad(1).id, "model-b");
    InputActionMap& map = Input::actions();
    // The key is left out on purpose of the expected list below: of the two bindings passed in,
    // only the pad button is kept for the pad.
    ASSERT_TRUE(map.SetPadBindings("Nitro", "model-b", {InputBinding::PadButton(static_cast<int32_t>(GamepadButton::North)),
                                                        InputBinding::Key(static_cast<int32_t>(KeyCode::Q))}));
    EXPECT_TRUE(map.HasOwnPadBindings("model-b"));
    EXPECT_FALSE(map.HasOwnPadBindings("model-a"));
    EXPECT_EQ(map.PadBindingsOf("Nitro", "model-b"),
              std::vector<InputBinding>{InputBinding::PadButton(static_cast<int32_t>(GamepadButton::North))})
        << "a pad's own controls hold pad controls only";
    struct Case {
        int32_t device;
        GamepadButton button;
        bool nitro;
    };
    // South is the shared nitro button. The second pad's own list replaces the shared one rather
    // than adding to it, so South stops working there, while the first pad is untouched.
    for (const Case& c : {Case{1, GamepadButton::South, true}, Case{1, GamepadButton::North, false},
                          Case{2, GamepadButton::South, false}, Case{2, GamepadButton::North, true}})
        EXPECT_EQ(NitroWith(c.device, c.button), c.nitro) << "pad " << c.device << " " << GamepadButtonName(c.button);
    EXPECT_FALSE(map.SetPadBindings("NoSuchAction", "model-b", {}));
    // Without a pad id there is nothing to keep the bindings under.
    EXPECT_FALSE(map.SetPadBindings("Nitro", "", {}));

    // Its own controls set back to the shared ones, it follows them again.
    map.SetPadBindings("Nitro", "model-b", map.PadBindingsOf("Nitro", "model-a"));
    EXPECT_FALSE(map.HasOwnPadBindings("model-b"));
    EXPECT_TRUE(NitroWith(2, GamepadButton::South));
}

TEST_F(InputPadPlayersTest, AStickOfOnePadSteersWithoutTheOtherPadsRestingStickHoldingItBack) {
    Input::actions().SetPadBindings("Steer", "model-b", {InputBinding::PadAxis(static_cast<int32_t>(GamepadAxis::RightX))});
    // The first pad's left stick rests at 0 and is bound to the same action; the rest position
    // must not pull the result away from -1.
    InputFeed::GamepadAxisChanged(2, GamepadAxis::RightX, -1.0f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetActionAxis("Steer"), -1.0f);
    InputFeed::GamepadAxisChanged(2, GamepadAxis::RightX, 0.0f);
    // Fed in the same frame as the right stick's return, so a result of 0 shows that the left one
    // is ignored and not cancelled out.
    InputFeed::GamepadAxisChanged(2, GamepadAxis::LeftX, 1.0f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetActionAxis("Steer"), 0.0f) << "pad two's left stick no longer steers";
    InputFeed::GamepadAxisChanged(1, GamepadAxis::LeftX, 1.0f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetActionAxis("Steer"), 1.0f) << "pad one's still does";
}

TEST_F(InputPadPlayersTest, APadsOwnControlsAreStoredUnderItsIdAndReturnWhenItIsPluggedInAgain) {
    InputActionMap& map = Input::actions();
    const InputBinding north = InputBinding::PadButton(static_cast<int32_t>(GamepadButton::North));
    map.SetPadBindings("Nitro", "model-b", {north});
    map.Save();
    // The key combines model and action, so two models can store different buttons for one action.
    // The first model has nothing of its own, and no key is written for it.
    const std::string key = InputActionMap::PadPrefsKey("model-b", "Nitro");
    EXPECT_EQ(PlayerPrefs::GetString(key), "PadButton:North");
    EXPECT_FALSE(PlayerPrefs::HasKey(InputActionMap::PadPrefsKey("model-a", "Nitro")));

    // A new start of the program knows nothing until the pad connects.
    StartInput();
    // The start of the input system does not read per-pad controls; they are looked up when a pad
    // with that id connects.
    EXPECT_FALSE(Input::actions().HasOwnPadBindings("model-b"));
    // Another device number than before, but the same model id, which is what the stored controls
    // are found by.
    InputFeed::GamepadConnected(7, "Pad Two", "model-b");
    Frame();
    EXPECT_EQ(Input::actions().PadBindingsOf("Nitro", "model-b"), std::vector<InputBinding>{north});
    EXPECT_TRUE(NitroWith(7, GamepadButton::North));
    EXPECT_FALSE(NitroWith(7, GamepadButton::South));

    // Back to the shared controls, the stored ones go too.
    Input::actions().ResetPadToDefaults("model-b");
    // The reset alone changes only the running map; saving is what removes the stored key.
    Input::actions().Save();
    EXPECT_FALSE(PlayerPrefs::HasKey(key));
}

TEST_F(InputPadPlayersTest, TwoPadsOfOneModelEachKeepAnIdOfTheirOwn) {
    // The first pad is still connected under this id, so the newcomer gets "#2" added, and
    // settings kept by id do not run together.
    InputFeed::GamepadConnected(3, "Pad One", "model-a");
    InputFeed::GamepadConnected(4, "Nameless model", "");
    Frame();
    EXPECT_EQ(Input::GetGamepad(2).id, "model-a#2");
    EXPECT_EQ(Input::GetGamepad(3).id, "Nameless model") << "without a model id the name stands for it";
    InputFeed::GamepadDisconnected(1);
    // Takes the departure in first, so that both slot 0 and the plain id are free when the next
    // pad arrives.
    Frame();
    InputFeed::GamepadConnected(5, "Pad One", "model-a");
    Frame();
    EXPECT_EQ(Input::GetGamepad(0).id, "model-a") << "the first id is free again";
}

TEST_F(InputPadPlayersTest, EachPadRumblesAtItsOwnStrength) {
    Input::rumbleStrength = 0.8f;
    // A pad's own strength stands in place of the general one and is not multiplied by it: the
    // second pad gets 1.0 * 0.5 = 0.5, not 0.4.
    Input::SetPadRumbleStrength("model-b", 0.5f);
    Input::RumbleGamepad(1.0f, 0.5f, 0.2f);
    GamepadRumble r;
    struct Case {
        int32_t slot;
        float low;
    };
    for (const Case& c : {Case{0, 0.8f}, Case{1, 0.5f}}) {
        ASSERT_TRUE(Input::TakeRumble(c.slot, r)) << c.slot;
        EXPECT_FLOAT_EQ(r.lowFrequency, c.low) << c.slot;
        // The high motor was asked for at half the low one, so its result is half as well: 0.4 and
        // 0.25.
        EXPECT_FLOAT_EQ(r.highFrequency, c.low * 0.5f) << c.slot;
    }
    // Off for one pad leaves the other rumbling.
    Input::SetPadRumbleStrength("model-a", 0.0f);
    Input::SetPadRumbleStrength("model-b", 7.0f);
    EXPECT_FLOAT_EQ(Input::RumbleStrengthOf(1), 1.0f) << "clamped";
    Input::RumbleGamepad(1.0f, 1.0f, 0.2f);
    // At strength 0 no request is left at all, rather than one with zero motors.
    EXPECT_FALSE(Input::TakeRumble(0, r));
    EXPECT_TRUE(Input::TakeRumble(1, r));
    Input::ClearPadRumbleStrengths();
    // With its own 0 forgotten, the first pad follows the general strength set at the top.
    EXPECT_FLOAT_EQ(Input::RumbleStrengthOf(0), 0.8f);
}

}  // namespace
