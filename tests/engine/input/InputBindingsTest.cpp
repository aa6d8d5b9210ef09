/*
 * Checks the path from a physical control to a named action, and how bindings are written as text,
 * stored in the preferences and captured from the player. Input events are fed first and take
 * effect at the next frame, so the tests alternate feeding and framing. Stored bindings are
 * checked by starting a new input system over the same in-memory store, which stands for the next
 * run of the program.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "InputFixture.h"
#include "engine/input/StandardActions.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"

using namespace engine;

namespace {

// An in-memory preference store installed for the test.
class InputBindingsTest : public inputtest::InputTest {
protected:
    InputBindingsTest() : _store(PreferenceStore::OpenInMemory()) { PlayerPrefs::SetStore(_store.get()); }
    // Runs before `_store` is destroyed, so PlayerPrefs is not left pointing at a freed store.
    ~InputBindingsTest() override { PlayerPrefs::SetStore(nullptr); }

    // What a fresh start of the program sees: a new input system reading the stored bindings.
    void Restart() {
        // Lets go of keys the tests press, with two frames for the old system to take the releases
        // in before it is replaced.
        for (KeyCode k : {KeyCode::Space, KeyCode::N, KeyCode::M, KeyCode::LeftArrow}) InputFeed::KeyUp(k);
        Frames(2);
        StartInput();  // resets the input state
        // Has to come after StartInput: the new system begins at the defaults, and the stored
        // bindings are laid over them.
        Input::LoadBindings();
    }
    // Presses for one frame and reads the action before the release, because the down edge lasts
    // only that frame. The closing frame takes in the release, so the next call gets a new edge
    // even for the same key.
    bool Fires(KeyCode key, const char* action) {
        InputFeed::KeyDown(key);
        Frame();
        bool fired = Input::GetActionDown(action);
        InputFeed::KeyUp(key);
        Frame();
        return fired;
    }

private:
    std::unique_ptr<PreferenceStore> _store;
};

TEST_F(InputBindingsTest, TheDesktopKeysDriveTheStandardActions) {
    struct Case {
        KeyCode key;
        const char* action;
        float value;
        const char* menuAction;  // what the key also does in the menus, or none
    };
    // The arrows also move through the menus while the letters beside them do not: left arrow
    // gives steering -1 and UI_LEFT, A gives only the steering. Escape is both pause and cancel.
    const Case cases[] = {
        {KeyCode::LeftArrow, StandardActions::STEER, -1, StandardActions::UI_LEFT},
        {KeyCode::A, StandardActions::STEER, -1, nullptr},
        {KeyCode::RightArrow, StandardActions::STEER, 1, StandardActions::UI_RIGHT},
        {KeyCode::D, StandardActions::STEER, 1, nullptr},
        {KeyCode::UpArrow, StandardActions::THROTTLE, 1, StandardActions::UI_UP},
        {KeyCode::W, StandardActions::THROTTLE, 1, nullptr},
        {KeyCode::DownArrow, StandardActions::BRAKE, 1, StandardActions::UI_DOWN},
        {KeyCode::S, StandardActions::BRAKE, 1, nullptr},
        {KeyCode::Space, StandardActions::NITRO, 1, nullptr},
        {KeyCode::LeftShift, StandardActions::SLOW_MOTION, 1, nullptr},
        {KeyCode::RightShift, StandardActions::SLOW_MOTION, 1, nullptr},
        {KeyCode::C, StandardActions::CAMERA, 1, nullptr},
        {KeyCode::Escape, StandardActions::PAUSE, 1, StandardActions::CANCEL},
        {KeyCode::F11, StandardActions::FULL_SCREEN, 1, nullptr},
        {KeyCode::F12, StandardActions::SCREENSHOT, 1, nullptr},
        {KeyCode::Return, StandardActions::SUBMIT, 1, nullptr},
        {KeyCode::KeypadEnter, StandardActions::SUBMIT, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(KeyCodeName(c.key)) + " -> " + c.action);
        InputFeed::KeyDown(c.key);
        Frame();
        EXPECT_TRUE(Input::GetActionDown(c.action));
        EXPECT_EQ(Input::GetActionAxis(c.action), c.value);
        if (c.menuAction) {
            EXPECT_TRUE(Input::GetActionDown(c.menuAction));
        }
        // Any action outside the row must be at rest, so a key bound to one action too many is
        // caught here.
        for (const auto& other : Input::actions().Actions()) {
            if (other.name != c.action && (!c.menuAction || other.name != c.menuAction)) {
                EXPECT_FALSE(other.held) << other.name;
            }
        }
        InputFeed::KeyUp(c.key);
        Frame();
        // Besides checking the release, this frame leaves the key up, so the next row can ask for
        // idle actions.
        EXPECT_TRUE(Input::GetActionUp(c.action));
    }

    InputFeed::GamepadConnected(1, "Pad");
    Frame();
    const std::pair<GamepadButton, const char*> buttons[] = {{GamepadButton::South, StandardActions::NITRO},
                                                             {GamepadButton::East, StandardActions::SLOW_MOTION},
                                                             {GamepadButton::North, StandardActions::CAMERA},
                                                             {GamepadButton::Start, StandardActions::PAUSE}};
    for (const auto& [button, action] : buttons) {
        SCOPED_TRACE(action);
        // The 1 is the device id given on connecting, not a slot number.
        InputFeed::GamepadButtonChanged(1, button, true);
        Frame();
        EXPECT_TRUE(Input::GetActionDown(action));
        InputFeed::GamepadButtonChanged(1, button, false);
        Frame();
    }
    // An analogue trigger at full travel counts as a press, though BRAKE is asked for here as a
    // button.
    InputFeed::GamepadAxisChanged(1, GamepadAxis::LeftTrigger, 1.0f);
    Frame();
    EXPECT_TRUE(Input::GetAction(StandardActions::BRAKE));
}

TEST_F(InputBindingsTest, BindingTextsRoundTripAndBadOnesAreRefused) {
    struct Case {
        InputBinding binding;
        const char* text;
    };
    // The last part is the scale, written only where it differs from the default: LeftArrow shows
    // its -1, Space has none.
    const Case cases[] = {
        {InputBinding::Key(static_cast<int32_t>(KeyCode::LeftArrow), -1), "Key:LeftArrow:-1"},
        {InputBinding::Key(static_cast<int32_t>(KeyCode::Space)), "Key:Space"},
        {InputBinding::Mouse(1), "Mouse:1"},
        {InputBinding::PadButton(static_cast<int32_t>(GamepadButton::DPadRight)), "PadButton:DPadRight"},
        {InputBinding::PadAxis(static_cast<int32_t>(GamepadAxis::LeftY), 0.5f), "PadAxis:LeftY:0.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.binding.ToText(), c.text);
        InputBinding back;
        ASSERT_TRUE(InputBinding::FromText(c.text, back)) << c.text;
        EXPECT_EQ(back, c.binding) << c.text;
    }
    // Between them these have a missing part, an unknown kind, key, button or axis, a mouse button
    // out of range on either side, and a scale that is no number or not finite.
    for (const char* bad : {"", "Key", "Key:", "Key:Nope", "Key:Space:x", "Mouse:9", "Mouse:-1", "PadButton:A",
                            "PadAxis:LeftZ", "Joystick:1", "Key:Space:inf"}) {
        InputBinding b;
        EXPECT_FALSE(InputBinding::FromText(bad, b)) << bad;
    }
    int unreadable = 0;
    // Spaces around an item are trimmed, "Nope:1" is counted as unreadable, and the empty item
    // between the two semicolons is skipped without being counted. Two bindings remain.
    auto list = InputBinding::ListFromText(" Key:A:-1 ; Nope:1;;PadAxis:LeftX ", &unreadable);
    EXPECT_EQ(unreadable, 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(InputBinding::ListToText(list), "Key:A:-1;PadAxis:LeftX");
}

TEST_F(InputBindingsTest, RebindingIsSavedAndLoadedThroughThePreferenceStore) {
    // Sets the whole list rather than adding to it, so N works and Space stops working.
    ASSERT_TRUE(Input::actions().SetBindings("Nitro", {InputBinding::Key(static_cast<int32_t>(KeyCode::N))}));
    EXPECT_TRUE(Fires(KeyCode::N, "Nitro"));
    EXPECT_FALSE(Fires(KeyCode::Space, "Nitro"));
    Input::SaveBindings();
    EXPECT_EQ(PlayerPrefs::GetString("input.bindings.Nitro"), "Key:N");
    EXPECT_FALSE(PlayerPrefs::HasKey("input.bindings.Steer")) << "actions at their defaults store nothing";

    Restart();
    EXPECT_FALSE(Fires(KeyCode::Space, "Nitro")) << "a fresh input system starts at the defaults, then loads";
    EXPECT_TRUE(Fires(KeyCode::N, "Nitro"));
    EXPECT_TRUE(Fires(KeyCode::LeftArrow, "Steer")) << "absent keys give the defaults";

    // Back to the defaults: the stored key goes.
    ASSERT_TRUE(Input::actions().ResetToDefaults("Nitro"));
    // Resetting changes only the running map; without this save the stored "Key:N" would come back
    // at the restart.
    Input::SaveBindings();
    EXPECT_FALSE(PlayerPrefs::HasKey("input.bindings.Nitro"));
    Restart();
    EXPECT_TRUE(Fires(KeyCode::Space, "Nitro"));
}

TEST_F(InputBindingsTest, StoredBindingsThatCannotBeReadFallBackToTheDefaults) {
    struct Case {
        const char* name;
        std::function<void()> store;
        bool spaceFires;
        bool nFires;
        bool warns;
    };
    const std::string key = InputActionMap::PrefsKey("Nitro");
    // Text with nothing readable in it falls back to the defaults, but one good item is enough to
    // keep the stored list: "Key:N;Key:Nope" leaves N alone bound. Empty text is a valid list of
    // no bindings, so it neither warns nor falls back. A value of the wrong type counts as absent,
    // without a warning.
    const Case cases[] = {
        {"unreadable text", [&] { PlayerPrefs::SetString(key, "garbage;Key:Nope"); }, true, false, true},
        {"partly readable text", [&] { PlayerPrefs::SetString(key, "Key:N;Key:Nope"); }, false, true, true},
        {"an empty list unbinds", [&] { PlayerPrefs::SetString(key, ""); }, false, false, false},
        {"a number instead of text", [&] { PlayerPrefs::SetInt(key, 5); }, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the restart, so a warning found below belongs to this row.
        log().Clear();
        c.store();
        Restart();
        EXPECT_EQ(Fires(KeyCode::Space, "Nitro"), c.spaceFires);
        EXPECT_EQ(Fires(KeyCode::N, "Nitro"), c.nFires);
        EXPECT_EQ(log().ContainsSubstring(LogLevel::Warning, "Input bindings for 'Nitro'"), c.warns);
        // Each row starts from an absent key, whatever type the last one stored.
        PlayerPrefs::DeleteKey(key);
    }
}

TEST_F(InputBindingsTest, ARebindScreenCapturesTheNextPress) {
    Frame();
    InputBinding captured;
    EXPECT_FALSE(Input::TryGetPressedBinding(captured));
    // Both presses fall in one frame; M is fed first and must be the one captured.
    InputFeed::KeyDown(KeyCode::M);
    InputFeed::KeyDown(KeyCode::N);
    Frame();
    ASSERT_TRUE(Input::TryGetPressedBinding(captured));
    EXPECT_EQ(captured, InputBinding::Key(static_cast<int32_t>(KeyCode::M))) << "the first press of the frame";
    Frame();
    EXPECT_FALSE(Input::TryGetPressedBinding(captured)) << "held keys are no new press";

    InputFeed::GamepadConnected(4, "Pad");
    Frame();
    InputFeed::GamepadAxisChanged(4, GamepadAxis::LeftX, -0.9f);
    Frame();
    ASSERT_TRUE(Input::TryGetPressedBinding(captured));
    // Only the direction of the push is kept: a stick at -0.9 is captured with a scale of -1.
    EXPECT_EQ(captured, InputBinding::PadAxis(static_cast<int32_t>(GamepadAxis::LeftX), -1.0f));

    // Rebinding one slot and adding another.
    ASSERT_TRUE(Input::actions().Rebind("Camera", 0, InputBinding::Key(static_cast<int32_t>(KeyCode::M))));
    size_t n = Input::actions().Find("Camera")->bindings.size();
    // An index equal to the current count appends. Beyond that, as with n + 5, there would be a
    // gap, so the call is refused, as it is for an unknown action.
    ASSERT_TRUE(Input::actions().Rebind("Camera", n, InputBinding::Mouse(2)));
    EXPECT_FALSE(Input::actions().Rebind("Camera", n + 5, InputBinding::Mouse(2)));
    EXPECT_FALSE(Input::actions().Rebind("Nope", 0, InputBinding::Mouse(2)));
    // M has been down since the capture above and must come up first, or the next press would give
    // no down edge.
    InputFeed::KeyUp(KeyCode::M);
    Frame();
    EXPECT_TRUE(Fires(KeyCode::M, "Camera"));
    EXPECT_FALSE(Fires(KeyCode::C, "Camera"));
    // Proves that the appended slot works beside the replaced one.
    InputFeed::MouseButton(2, true);
    Frame();
    EXPECT_TRUE(Input::GetActionDown("Camera"));
}

}  // namespace
