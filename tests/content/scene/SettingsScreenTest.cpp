// The settings screen on the real content: reached from the landing menu and the pause pop-up,
// every change stored and applied at once, and keys rebound through the screen's own buttons.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/input/InputFeed.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/StandardActions.h"
#include "engine/ui/Canvas.h"
#include "game/frontend/ControlBindings.h"
#include "game/frontend/SettingsPage.h"
#include "tests/content/scene/GameSceneFixture.h"

namespace {

using engine::Input;
using engine::InputFeed;
using engine::KeyCode;
using game::GameSettings;
using game::SettingsPage;
using Actions = engine::StandardActions;
using namespace scenetest;

constexpr std::string_view SETTINGS = "Canvas/SettingsPage";
constexpr std::string_view PANEL = "Canvas/SettingsPage/Panel";

// The numbers are part of widget names: OpenTab turns KEYS into "Tab1" under the panel. Reordering
// these values without renaming the tabs in the scene makes the tests press a different tab.
enum Tab { CONTROLS = 0, KEYS = 1, CAMERA = 2, ACCESS = 3, FREE_RIDE = 4, SOUND_SCREEN = 5 };
// Rows of the keys page: the pad to set up, then ControlBindings::Controls in order.
enum KeyRow { PAD_CHOICE = 0, STEER_LEFT = 1, STEER_RIGHT = 2, THROTTLE = 3, BRAKE = 4, NITRO = 5 };
// Rows of the controls page.
enum ControlRow { STEERING = 0, STEER_BY = 1, CONTROLS_PAD = 2, RUMBLE = 3 };

// Adds a live input system to the scene fixture, so a key fed through InputFeed can travel through
// the action map and the settings screen. Feeding an event is not enough by itself: the helpers
// run a frame after each one before they look at the result.
class SettingsScreenTest : public GameSceneFixture {
protected:
    // The runtime gets only a raw pointer, and _input keeps ownership. The destructor body runs
    // before members are destroyed, so the system is taken out of the runtime while it still
    // exists.
    SettingsScreenTest() : _input(std::make_unique<engine::InputSystem>()) { runtime().AddSystem(_input.get()); }
    ~SettingsScreenTest() override { runtime().RemoveSystem(_input.get()); }

    // Down and up each get a frame of their own, so there is one frame in which the screen sees
    // the key pressed.
    void Tap(KeyCode key) {
        InputFeed::KeyDown(key);
        Frames(1);
        InputFeed::KeyUp(key);
        Frames(1);
    }
    // The action is read while the key is down, and the key is released before returning. That way
    // a following check, such as the old key after the new one, does not start with this key still
    // held.
    bool HeldWith(KeyCode key, const char* action) {
        InputFeed::KeyDown(key);
        Frames(1);
        const bool held = Input::GetAction(action);
        InputFeed::KeyUp(key);
        Frames(1);
        return held;
    }
    void OpenFromLanding() {
        Press(Path(LANDING, "SettingsButton"));
        ASSERT_TRUE(Shown(SETTINGS));
    }
    void OpenTab(Tab tab) { Press(Path(PANEL, "Tab" + std::to_string(tab))); }
    // The part may be a deeper path: Row(3, "Less/Label") looks up "Rows/Row3/Less/Label" under
    // the panel, which is the text on a button rather than the button.
    static std::string Row(int row, std::string_view part) {
        return Path(PANEL, "Rows/Row" + std::to_string(row) + "/" + std::string(part));
    }
    static std::string Read(const std::string& path) { return UiTestDriver::ReadText(path).value_or("<none>"); }
    static SettingsPage* Page() { return UiTestDriver::Find<SettingsPage>(SETTINGS); }
    // The key page's button of a row, then the key the player presses for it.
    void Rebind(int row, KeyCode key) {
        // On the keys page "Less" is the keyboard button and "More" is the gamepad one. The key is
        // tapped only once a capture is running; otherwise the tap would go to the menu as an
        // ordinary key.
        Press(Row(row, "Less"));
        ASSERT_TRUE(SettingsPage::Capturing());
        Tap(key);
    }

private:
    std::unique_ptr<engine::InputSystem> _input;
};

TEST_F(SettingsScreenTest, OpensFromTheLandingMenuAndThePausePopupAndBackCloses) {
    OpenFromLanding();
    EXPECT_EQ(Read(Path(PANEL, "TabTitle")), "Controls");
    Press(Path(PANEL, "BackButton"));
    EXPECT_FALSE(Shown(SETTINGS));
    EXPECT_TRUE(Shown(LANDING));

    // The second way in goes through the pop-up, so the same back button now has to lead somewhere
    // else than the landing menu.
    Press(Path(LANDING, "OptionsButton"));
    Press(Path(OPTIONS, "SettingsButton"));
    EXPECT_TRUE(Shown(SETTINGS));
    Press(Path(PANEL, "BackButton"));
    EXPECT_TRUE(Shown(OPTIONS)) << "back returns to the pop-up it came from";
    NoErrorsLogged();
}

TEST_F(SettingsScreenTest, EachPageShowsItsSettingsAndAStepIsStoredAndAppliedAtOnce) {
    OpenFromLanding();
    struct Case {
        Tab tab;
        int row;
        const char* label;
        const char* before;
        const char* after;  // after one ">"
    };
    // No row appears twice, so each "before" is the value a fresh profile starts with. The steps
    // are not undone: the checks after the loop count on the values left here, such as 65 degrees,
    // 110 % traffic speed and the 120 cap.
    const Case cases[] = {
        {CONTROLS, 0, "Steering", "Lane steps", "Analog stick"},
        {CONTROLS, RUMBLE, "Rumble", "100 %", "100 %"},  // at the top it stays
        {CAMERA, 0, "Field of view", "60 deg", "65 deg"},
        {CAMERA, 1, "Camera shake", "100 %", "100 %"},
        {ACCESS, 2, "UI scale", "100 %", "105 %"},
        {FREE_RIDE, 0, "Traffic density", "100 %", "100 %"},
        {FREE_RIDE, 1, "Traffic speed", "100 %", "110 %"},
        {SOUND_SCREEN, 1, "Effects volume", "100", "100"},
        {SOUND_SCREEN, 3, "Window mode", "Window", "Borderless full screen"},
        {SOUND_SCREEN, 4, "Frame-rate cap", "60", "120"},
    };
    // One pass opens the tab, checks label and value, presses ">" once and reads the value again.
    // The trace adds the label to a failure, since the lines are the same for all cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        OpenTab(c.tab);
        EXPECT_EQ(Read(Row(c.row, "Label")), c.label);
        EXPECT_EQ(Read(Row(c.row, "Value")), c.before);
        Press(Row(c.row, "More"));
        EXPECT_EQ(Read(Row(c.row, "Value")), c.after);
    }
    // Applied at once: the pacer, the mixer, the UI and the window request follow.
    EXPECT_EQ(engine::Application::targetFrameRate(), 120);
    // The 105 % shown on the page reaches the canvas as a factor, 1.05.
    EXPECT_FLOAT_EQ(engine::Canvas::userScale, 1.05f);
    EXPECT_EQ(engine::Screen::fullScreenMode(), engine::FullScreenMode::FullScreenWindow);

    // The table only steps upwards, so music covers the way down: one step leaves 90 on the page
    // and 0.9 in the mixer.
    OpenTab(SOUND_SCREEN);
    Press(Row(0, "Less"));
    EXPECT_EQ(Read(Row(0, "Value")), "90");
    EXPECT_FLOAT_EQ(engine::AudioListener::GroupVolume(engine::AudioGroup::Music), 0.9f);

    // Stored: a new start reads the same settings from the profile.
    const GameSettings shown = GameSettings::Current();
    // The settings were copied by value just before this, so the comparison below sets the state
    // before the reload against what the profile gave back.
    GameSettings::Reload();
    EXPECT_EQ(GameSettings::Current(), shown);
    // Equality alone would also hold if both sides were plain defaults. These values come from the
    // steps above, so they show that the changes themselves survived.
    EXPECT_TRUE(GameSettings::Current().analogSteering);
    EXPECT_EQ(GameSettings::Current().fieldOfView, 65);
    EXPECT_EQ(GameSettings::Current().trafficSpeed, 110);
    EXPECT_EQ(GameSettings::Current().musicVolume, 90);
}

TEST_F(SettingsScreenTest, ResetToDefaultsRestoresThePage) {
    OpenFromLanding();
    OpenTab(CAMERA);
    // Each press takes off 10, so two bring 100 down to 80 and give the reset something to undo.
    Press(Row(1, "Less"));
    Press(Row(1, "Less"));
    EXPECT_EQ(Read(Row(1, "Value")), "80 %");
    Press(Path(PANEL, "DefaultsButton"));
    EXPECT_EQ(Read(Row(1, "Value")), "100 %");
    EXPECT_EQ(GameSettings::Current().shake, 100);
    // Reloading drops the values in memory. Had the reset changed only those, the stored 80 would
    // come back here.
    GameSettings::Reload();
    EXPECT_EQ(GameSettings::Current().shake, 100) << "the defaults are stored too";
}

TEST_F(SettingsScreenTest, ANewKeyDrivesTheActionAndTheOldOneNoLonger) {
    OpenFromLanding();
    OpenTab(KEYS);
    EXPECT_EQ(Read(Row(THROTTLE, "Label")), "Throttle");
    EXPECT_EQ(Read(Row(THROTTLE, "Less/Label")), "UpArrow");
    Rebind(THROTTLE, KeyCode::I);
    EXPECT_FALSE(SettingsPage::Capturing());
    EXPECT_EQ(Read(Row(THROTTLE, "Less/Label")), "I");
    EXPECT_TRUE(Shown(SETTINGS)) << "the captured key did nothing else in the menu";

    EXPECT_TRUE(HeldWith(KeyCode::I, Actions::THROTTLE));
    EXPECT_FALSE(HeldWith(KeyCode::UpArrow, Actions::THROTTLE));
    EXPECT_TRUE(HeldWith(KeyCode::W, Actions::THROTTLE)) << "the second key stays";

    // A restart reads the bindings back from the profile.
    Input::actions().ResetAllToDefaults();
    Input::LoadBindings();
    EXPECT_TRUE(HeldWith(KeyCode::I, Actions::THROTTLE));
    EXPECT_FALSE(HeldWith(KeyCode::UpArrow, Actions::THROTTLE));
}

TEST_F(SettingsScreenTest, AKeyHeldByAnotherControlIsSwappedAndTheScreenSaysSo) {
    OpenFromLanding();
    OpenTab(KEYS);
    Rebind(THROTTLE, KeyCode::Space);  // Nitro's key
    EXPECT_EQ(Read(Row(THROTTLE, "Less/Label")), "Space");
    // The control that loses its key receives the one the other gave up: Throttle had UpArrow and
    // took Space, so Nitro ends with UpArrow and neither is left without a key.
    EXPECT_EQ(Read(Row(NITRO, "Less/Label")), "UpArrow");
    EXPECT_EQ(Read(Path(PANEL, "Message")), "Space moved from Nitro to Throttle; Nitro now has UpArrow");
    EXPECT_TRUE(HeldWith(KeyCode::Space, Actions::THROTTLE));
    EXPECT_FALSE(HeldWith(KeyCode::Space, Actions::NITRO));
    EXPECT_TRUE(HeldWith(KeyCode::UpArrow, Actions::NITRO));

    // Steering's two sides share one action: a swap keeps each side's direction.
    Rebind(STEER_LEFT, KeyCode::RightArrow);
    EXPECT_EQ(Read(Row(STEER_LEFT, "Less/Label")), "RightArrow");
    EXPECT_EQ(Read(Row(STEER_RIGHT, "Less/Label")), "LeftArrow");
    // Fed by hand because HeldWith only tells whether an action is held, while here the sign of
    // the axis matters. RightArrow now belongs to the left side, so the value must be negative.
    InputFeed::KeyDown(KeyCode::RightArrow);
    Frames(1);
    EXPECT_LT(Input::GetActionAxis(Actions::STEER), 0.0f);
    InputFeed::KeyUp(KeyCode::RightArrow);
    Frames(1);

    // One press undoes the throttle and nitro swap on both rows, on the labels as well as in the
    // live bindings.
    Press(Path(PANEL, "DefaultsButton"));
    EXPECT_EQ(Read(Row(THROTTLE, "Less/Label")), "UpArrow");
    EXPECT_EQ(Read(Row(NITRO, "Less/Label")), "Space");
    EXPECT_TRUE(HeldWith(KeyCode::UpArrow, Actions::THROTTLE));
    Input::actions().ResetAllToDefaults();
    Input::LoadBindings();
    EXPECT_TRUE(HeldWith(KeyCode::Space, Actions::NITRO)) << "the defaults are what the profile holds now";
}

TEST_F(SettingsScreenTest, EscapeCancelsACaptureAndLeavesTheBindingAndTheScreen) {
    OpenFromLanding();
    OpenTab(KEYS);
    Press(Row(BRAKE, "Less"));
    // The dots stand in for the key name while the row waits for a press, and the old name returns
    // after the cancel.
    EXPECT_EQ(Read(Row(BRAKE, "Less/Label")), "...");
    Tap(KeyCode::Escape);
    EXPECT_FALSE(SettingsPage::Capturing());
    EXPECT_EQ(Read(Row(BRAKE, "Less/Label")), "DownArrow");
    EXPECT_TRUE(Shown(SETTINGS)) << "the Escape that cancelled did not also go back";
}

TEST_F(SettingsScreenTest, ACorruptSettingsRecordFallsBackToDefaultsWithAMessageAndIsKept) {
    // The text breaks off after a comma, so it is not valid JSON although its first field is
    // readable. That 80 must not be taken over: the settings have to equal a default object as a
    // whole.
    engine::PlayerPrefs::SetString(GameSettings::KEY, "{\"fieldOfView\": 80, ");
    GameSettings::Reload();
    EXPECT_EQ(GameSettings::Current(), GameSettings());
    // The damaged text is kept unchanged under a second key, so falling back to defaults does not
    // lose it.
    EXPECT_EQ(engine::PlayerPrefs::GetString(GameSettings::UNREADABLE_KEY), "{\"fieldOfView\": 80, ");
    EXPECT_TRUE(log().ContainsSubstring(engine::LogLevel::Error, "Your settings could not be read"));
    // The record was read before the screen existed, so the reason has to be kept until the page
    // opens and can show it.
    OpenFromLanding();
    EXPECT_EQ(Read(Path(PANEL, "Message")), "Your settings could not be read (it is not JSON); the defaults are used.");
}

}  // namespace

namespace {

// Two players' pads plugged in while the game runs.
class SettingsPadsTest : public SettingsScreenTest {
protected:
    void SetUp() override {
        SettingsScreenTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before pads are fed into a scene that may not be up.
        if (HasFatalFailure()) return;
        // Both pads report the same name and model on purpose. The page has to tell them apart by
        // number, as "Pad" and "Pad 2", with the ids "model-a" and "model-a#2".
        InputFeed::GamepadConnected(ONE, "Pad", "model-a");
        InputFeed::GamepadConnected(TWO, "Pad", "model-a");
        Frames(1);
    }
    void TearDown() override {
        // The strengths are set through static calls and not held by this fixture, so they are
        // cleared here to keep a 60 % pad out of the next test.
        engine::Input::ClearPadRumbleStrengths();
        SettingsScreenTest::TearDown();
    }
    bool NitroWith(int32_t device, engine::GamepadButton button) {
        InputFeed::GamepadButtonChanged(device, button, true);
        Frames(1);
        const bool held = Input::GetAction(Actions::NITRO);
        InputFeed::GamepadButtonChanged(device, button, false);
        Frames(1);
        return held;
    }
    // These are device numbers for the feed. RumbleStrengthOf is asked by position instead, 0 for
    // the first pad and 1 for the second.
    static constexpr int32_t ONE = 31, TWO = 32;
};

TEST_F(SettingsPadsTest, ThePadChosenGetsItsOwnControlsAndTheOtherKeepsTheShared) {
    using engine::GamepadButton;
    OpenFromLanding();
    OpenTab(KEYS);
    EXPECT_EQ(Read(Row(PAD_CHOICE, "Label")), "Gamepad");
    EXPECT_EQ(Read(Row(PAD_CHOICE, "Value")), "Every pad");
    Press(Row(PAD_CHOICE, "More"));
    EXPECT_EQ(Read(Row(PAD_CHOICE, "Value")), "Pad");
    Press(Row(PAD_CHOICE, "More"));
    EXPECT_EQ(Read(Row(PAD_CHOICE, "Value")), "Pad 2") << "two pads of one model are told apart";
    EXPECT_EQ(Page()->SelectedPad(), "model-a#2");
    EXPECT_EQ(Read(Row(NITRO, "More/Label")), "South") << "a pad starts with the shared controls";

    // A press on the other pad does not answer the capture; one on this pad does.
    Press(Row(NITRO, "More"));
    ASSERT_TRUE(SettingsPage::Capturing());
    // A whole press and release on the first pad, so neither half of it may end the capture that
    // waits for the second.
    InputFeed::GamepadButtonChanged(ONE, GamepadButton::North, true);
    Frames(1);
    InputFeed::GamepadButtonChanged(ONE, GamepadButton::North, false);
    Frames(1);
    EXPECT_TRUE(SettingsPage::Capturing());
    InputFeed::GamepadButtonChanged(TWO, GamepadButton::North, true);
    Frames(1);
    InputFeed::GamepadButtonChanged(TWO, GamepadButton::North, false);
    Frames(1);
    EXPECT_FALSE(SettingsPage::Capturing());
    EXPECT_EQ(Read(Row(NITRO, "More/Label")), "North");

    // North steers nothing in the menus, so the screen can stay open while it is tried.
    EXPECT_TRUE(NitroWith(TWO, GamepadButton::North));
    EXPECT_FALSE(NitroWith(ONE, GamepadButton::North));
    const auto south = std::vector<engine::InputBinding>{engine::InputBinding::PadButton(static_cast<int32_t>(GamepadButton::South))};
    EXPECT_EQ(Input::actions().PadBindingsOf(Actions::NITRO, "model-a"), south) << "the first pad keeps the shared";
    // This only says that the second pad's list differs from the shared one; that it answers to
    // North was shown by the press above.
    EXPECT_NE(Input::actions().PadBindingsOf(Actions::NITRO, "model-a#2"), south);

    // Every pad's page still shows the shared controls.
    Press(Row(PAD_CHOICE, "More"));
    EXPECT_EQ(Read(Row(PAD_CHOICE, "Value")), "Every pad");
    EXPECT_EQ(Read(Row(NITRO, "More/Label")), "South");

    // Stored by the pad's id: a restart with the pad plugged in again has them back.
    Press(Path(PANEL, "BackButton"));
    Input::actions().ResetAllToDefaults();
    InputFeed::GamepadDisconnected(TWO);
    Frames(1);
    // The pad returns under another device number, 42 instead of 32, but as the second of its
    // model it is "model-a#2" again. LoadBindings is not called, so connecting has to be enough to
    // bring its controls back.
    InputFeed::GamepadConnected(TWO + 10, "Pad", "model-a");
    Frames(1);
    EXPECT_TRUE(NitroWith(TWO + 10, GamepadButton::North));

    // Its defaults are the controls every pad shares, and only its own go.
    OpenFromLanding();
    // No tab is opened here: the presses rely on the screen coming back on the keys page with
    // "Every pad" chosen, from which two steps reach "Pad 2". The assertion below stops the test
    // if that is not so.
    Press(Row(PAD_CHOICE, "More"));
    Press(Row(PAD_CHOICE, "More"));
    ASSERT_EQ(Page()->SelectedPad(), "model-a#2");
    Press(Path(PANEL, "DefaultsButton"));
    EXPECT_EQ(Read(Path(PANEL, "Message")), "Pad 2 has the controls of every pad again.");
    EXPECT_EQ(Read(Row(NITRO, "More/Label")), "South");
    EXPECT_FALSE(Input::actions().HasOwnPadBindings("model-a#2"));
    // The pad's stored entry is removed, not overwritten with a copy of the shared controls.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(engine::InputActionMap::PadPrefsKey("model-a#2", Actions::NITRO)));
    NoErrorsLogged();
}

TEST_F(SettingsPadsTest, EachPadHasItsOwnRumbleAndUnpluggingOneLeavesTheOtherWorking) {
    OpenFromLanding();
    OpenTab(CONTROLS);
    Press(Row(CONTROLS_PAD, "More"));  // the first pad
    EXPECT_EQ(Read(Row(CONTROLS_PAD, "Value")), "Pad");
    // Four steps of 10 take the chosen pad from 100 to 60, while the shared strength stays at 100.
    for (int i = 0; i < 4; ++i) Press(Row(RUMBLE, "Less"));
    EXPECT_EQ(Read(Row(RUMBLE, "Value")), "60 %");
    EXPECT_EQ(GameSettings::Current().RumbleOf("model-a"), 60);
    EXPECT_EQ(GameSettings::Current().rumble, 100) << "every other pad keeps its strength";
    // Percent becomes a factor per pad: 60 gives 0.6 for the first, and the second, with no value
    // of its own, follows the shared 100 as 1.0.
    EXPECT_FLOAT_EQ(Input::RumbleStrengthOf(0), 0.6f);
    EXPECT_FLOAT_EQ(Input::RumbleStrengthOf(1), 1.0f);
    GameSettings::Reload();
    EXPECT_EQ(GameSettings::Current().RumbleOf("model-a"), 60) << "stored";

    // Unplugged while chosen: the page goes back to every pad, and the other pad plays on.
    InputFeed::GamepadDisconnected(ONE);
    Frames(2);
    EXPECT_EQ(Read(Row(CONTROLS_PAD, "Value")), "Every pad");
    // The row follows the choice above it, so it shows the shared strength again and not the 60 of
    // the pad that left.
    EXPECT_EQ(Read(Row(RUMBLE, "Value")), "100 %");
    Press(Path(PANEL, "BackButton"));
    EXPECT_TRUE(NitroWith(TWO, engine::GamepadButton::South));
    NoErrorsLogged();
}

}  // namespace
