/*
 * Feeds made-up SDL events and SDL's virtual pads into the app and reads the result back from the
 * engine's Input. The plain tests check the conversions alone: key codes, button numbers,
 * positions with the y axis turned over, stick and trigger values. The fixture tests go the whole
 * way: an event is queued and pumped, then a frame has to run before Input shows it. Pads come and
 * go by the same route, so their count is right only after pumping.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "desktop/InputBridge.h"
#include "desktop/KeyMap.h"
#include "desktop/WindowFixture.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using desktop::InputBridge;
using desktop::KeyMap;

namespace {

TEST(KeyMap, SdlKeysBecomeTheEnginesKeys) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    // The last row is a key without a counterpart in the table's engine keys: it has to give None
    // rather than some other key.
    const Case cases[] = {
        {SDLK_a, KeyCode::A},
        {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_RETURN, KeyCode::Return},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_DOWN, KeyCode::DownArrow},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RIGHT, KeyCode::RightArrow},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_RSHIFT, KeyCode::RightShift},
        {SDLK_LCTRL, KeyCode::LeftControl},
        {SDLK_F1, KeyCode::F1},
        {SDLK_F12, KeyCode::F12},
        {SDLK_KP_ENTER, KeyCode::KeypadEnter},
        {SDLK_KP_7, KeyCode::Keypad7},
        {SDLK_PAGEDOWN, KeyCode::PageDown},
        {SDLK_PAUSE, KeyCode::Pause},
        {SDLK_VOLUMEUP, KeyCode::None},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyMap::FromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

TEST(KeyMap, MouseButtonsFollowTheEnginesNumbering) {
    // SDL counts left, middle, right as 1, 2, 3, while the engine has right as 1 and middle as 2,
    // so subtracting one would swap the two. A number that is no known button gives -1.
    EXPECT_EQ(KeyMap::MouseButton(SDL_BUTTON_LEFT), 0);
    EXPECT_EQ(KeyMap::MouseButton(SDL_BUTTON_RIGHT), 1);
    EXPECT_EQ(KeyMap::MouseButton(SDL_BUTTON_MIDDLE), 2);
    EXPECT_EQ(KeyMap::MouseButton(SDL_BUTTON_X1), 3);
    EXPECT_EQ(KeyMap::MouseButton(SDL_BUTTON_X2), 4);
    EXPECT_EQ(KeyMap::MouseButton(9), -1);
}

TEST(InputBridgeMapping, WindowPointsBecomeScreenPixelsFromTheBottomLeft) {
    // A high-DPI window: two drawable pixels per window unit.
    Vector2 p = InputBridge::ToScreen(10.0f, 0.0f, 2.0f, 200);
    // Rows run from 0 to 199, so y is 199 minus the scaled window y: 0 gives 199, and 99.5 * 2 =
    // 199 gives 0.
    EXPECT_FLOAT_EQ(p.x, 20.0f);
    EXPECT_FLOAT_EQ(p.y, 199.0f) << "the top row";
    p = InputBridge::ToScreen(0.0f, 99.5f, 2.0f, 200);
    EXPECT_FLOAT_EQ(p.y, 0.0f) << "the bottom row";
    // SDL gives a finger as fractions of the window from the top-left: 0.25 * 800 = 200 across,
    // and (1 - 0.25) * 600 = 450 up. Unlike the mouse, no pixel is taken off the height.
    Vector2 t = InputBridge::TouchToScreen(0.25f, 0.25f, 800, 600);
    EXPECT_FLOAT_EQ(t.x, 200.0f);
    EXPECT_FLOAT_EQ(t.y, 450.0f);
}

TEST(InputBridgeMapping, SticksPointUpAndTriggersStayPositive) {
    struct Case {
        uint8_t axis;
        int16_t raw;
        float value;
    };
    // Raw values reach one step further down than up, yet both ends have to come out as a full 1.
    // SDL's stick y grows downwards, so its sign is turned: -32768 reads as +1. A trigger slightly
    // below zero is held at 0, and 16384 / 32767 is close enough to 0.5 for the tolerance.
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, 1.0f},       {SDL_CONTROLLER_AXIS_LEFTX, -32768, -1.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, 1.0f},      {SDL_CONTROLLER_AXIS_RIGHTY, 32767, -1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 1.0f}, {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, 0.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -200, 0.0f}, {SDL_CONTROLLER_AXIS_RIGHTX, 16384, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(InputBridge::AxisValue(c.axis, c.raw), c.value, 1e-3f) << int(c.axis) << " " << c.raw;
}

class InputBridgeTest : public desktoptest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // asked for here before the window is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // SDL passes a pad's presses on only while a window has the focus, which a virtual
        // display hands out in its own time: the pads here are heard whatever it did.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // The pointer's arrival in the new window reaches the input first.
        Frames(1);
    }
    // Takes the event as far as the input but runs no frame; the caller does that, and may push
    // several events into one frame.
    void Push(SDL_Event e) {
        SDL_PushEvent(&e);
        app().PumpEvents();
    }
    void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = app().window().id();
        e.key.keysym.sym = key;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        Push(e);
    }
    // SDL's buttons start at 1, which leaves 0 free to mean a plain movement. With fromTouch the
    // event carries SDL_TOUCH_MOUSEID, the mark SDL puts on mouse events it makes out of a touch.
    void Mouse(int x, int y, int button = 0, bool down = false, bool fromTouch = false) {
        SDL_Event e{};
        if (button == 0) {
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = app().window().id();
            e.motion.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = app().window().id();
            e.button.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
            e.button.button = static_cast<uint8_t>(button);
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }
    // The position is a fraction of the window from its top-left corner, not pixels. The id ties a
    // finger's down, motion and up together, so the same one is passed for a whole gesture.
    void Finger(uint32_t type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
};

TEST_F(InputBridgeTest, KeysReachTheInputOfTheNextFrame) {
    Key(SDLK_LEFT, true);
    // A second key stays down while the first is released, so the loss of focus further on has
    // something to let go of.
    Key(SDLK_a, true);
    Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    Key(SDLK_LEFT, false);
    Frames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));

    // Losing the window's focus lets go of whatever was held.
    SDL_Event blur{};
    blur.type = SDL_WINDOWEVENT;
    blur.window.windowID = app().window().id();
    blur.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(blur);
    Frames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::isFocused());
}

TEST_F(InputBridgeTest, TheMouseMovesInScreenPixelsAndItsButtonsPlayTheMouseTouch) {
    Mouse(10, 20);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 10.0f);
    // Window row 20 in a window 64 pixels high is 63 - 20 = 43 up from the bottom.
    EXPECT_FLOAT_EQ(Input::mousePosition().y, static_cast<float>(HEIGHT - 1 - 20));
    Mouse(30, 5, SDL_BUTTON_LEFT, true);
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::touchCount(), 1) << "the mouse acts as a touch";
    Mouse(30, 5, SDL_BUTTON_LEFT, false);
    // The right button goes down in the same frame as the left comes up; neither change may hide
    // the other.
    Mouse(30, 5, SDL_BUTTON_RIGHT, true);
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetMouseButton(1));
}

TEST_F(InputBridgeTest, TouchesArriveAtTheirScreenPositions) {
    Finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    // Touches are read by their place in the list, so the finger with id 77 is touch 0.
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_NEAR(t.position.x, WIDTH * 0.25f, 1e-3f);
    EXPECT_NEAR(t.position.y, HEIGHT * 0.5f, 1e-3f);
    Finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    // A quarter of the way down from the top is three quarters up from the bottom.
    EXPECT_NEAR(Input::GetTouch(0).position.y, HEIGHT * 0.75f, 1e-3f);
    Finger(SDL_FINGERUP, 77, 0.5f, 0.25f);
    Frames(1);
    // A lifted finger stays listed for one frame, so the game can see the Ended phase, and is gone
    // in the frame after.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputBridgeTest, MouseAndTouchPressesClickTheUiButtonUnderThem) {
    MakeCamera({0, 0, 0}, {0, 0, 0});
    Make("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<RectTransform>();
    // One canvas unit is one pixel, which lets the button's box be given in window pixels.
    canvas->AddComponent<Canvas>()->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    GameObject* go = Make("Button", canvas);
    auto* rt = go->AddComponent<RectTransform>();
    // Anchors and pivot all sit in the bottom-left corner, so position and size give the box
    // directly: x from 10 to 40, y from 10 to 30. A click at window row 40 lands at y = 63 - 40 =
    // 23, inside; row 5 lands at y = 58, outside.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({10, 10});  // pixels from the bottom-left
    rt->SetSizeDelta({30, 20});
    go->AddComponent<Image>();
    int clicks = 0;
    go->AddComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
    Frames(1);

    // Window row 40 is 23 pixels up from the bottom of the 64-pixel window: inside.
    Mouse(20, 40, SDL_BUTTON_LEFT, true);
    // The release is pumped before any frame has seen the press, and the pair still has to count
    // as one click.
    Mouse(20, 40, SDL_BUTTON_LEFT, false);
    Frames(2);
    EXPECT_EQ(clicks, 1);
    // Outside the button (row 5 is near the top).
    Mouse(20, 5, SDL_BUTTON_LEFT, true);
    Mouse(20, 5, SDL_BUTTON_LEFT, false);
    Frames(2);
    EXPECT_EQ(clicks, 1);
    // A tap; the mouse events SDL makes of it do not press the button a second time.
    float tx = 20.0f / WIDTH, ty = 40.0f / HEIGHT;
    // The finger lands at y = 64 - 40 = 24, one pixel from where the mouse clicked and still on
    // the button. Each finger event is followed by its mouse twin, as SDL would send them; clicks
    // may go from 1 to 2, not to 3.
    Finger(SDL_FINGERDOWN, 5, tx, ty);
    Mouse(20, 40, SDL_BUTTON_LEFT, true, true);
    Finger(SDL_FINGERUP, 5, tx, ty);
    Mouse(20, 40, SDL_BUTTON_LEFT, false, true);
    Frames(2);
    EXPECT_EQ(clicks, 2);
}

// Low and high motor strengths, one pair for each call of a virtual pad's rumble callback. SDL
// reaches it through a raw userdata pointer, so it has to outlive the attached pad.
struct RumbleLog {
    std::vector<std::pair<uint16_t, uint16_t>> calls;
};

TEST_F(InputBridgeTest, GamepadsConnectPressAndRumbleThroughTheControllerMapping) {
    RumbleLog log;
    SDL_VirtualJoystickDesc desc;
    // Callbacks and fields not set below stay null or zero instead of holding whatever was on the
    // stack.
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    desc.userdata = &log;
    // SDL wants a plain function pointer, so the lambda captures nothing and finds its log through
    // userdata.
    desc.Rumble = [](void* userdata, Uint16 low, Uint16 high) -> int {
        static_cast<RumbleLog*>(userdata)->calls.emplace_back(low, high);
        return 0;
    };
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) GTEST_SKIP() << "SDL has no virtual joysticks here: " << SDL_GetError();
    // The test's own handle, used to set the pad's state. The app opens the pad for itself once it
    // has pumped the event of its arrival.
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);

    // The virtual setters only store a value; SDL turns it into events when it updates its
    // joysticks during a pump. Each round therefore pumps first and then runs a frame to let Input
    // see the outcome.
    auto pump = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            app().PumpEvents();
            Frames(1);
        }
    };
    pump(2);
    EXPECT_EQ(app().input().openPads(), 1);
    EXPECT_EQ(Input::gamepadCount(), 1);
    EXPECT_TRUE(Input::GetGamepad(0).connected);

    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pump(2);
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::South));
    EXPECT_GT(Input::GetGamepadAxis(GamepadAxis::LeftY), 0.9f) << "pushed up reads up";
    EXPECT_GT(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 0.9f);

    Input::RumbleGamepad(1.0f, 0.5f, 0.2f);
    Frames(1);
    ASSERT_EQ(log.calls.size(), 1u);
    // Full strength is 65535, and half of it is 32767.5, so the high motor may be rounded either
    // way.
    EXPECT_EQ(log.calls[0].first, 65535);
    EXPECT_NEAR(log.calls[0].second, 32767, 1);
    Frames(1);
    EXPECT_EQ(log.calls.size(), 1u) << "a request plays once";

    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    pump(2);
    EXPECT_EQ(app().input().openPads(), 0);
    EXPECT_EQ(Input::gamepadCount(), 0);
}

// A virtual pad of SDL's own, with the rumble it is asked for.
class VirtualPad {
public:
    // A failure leaves _stick null, which ok() reports, instead of asserting here: the test
    // decides whether a missing pad means a skip or a failure.
    explicit VirtualPad(const char* name) {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name;
        desc.userdata = &rumble;
        desc.Rumble = [](void* userdata, Uint16 low, Uint16 high) -> int {
            static_cast<RumbleLog*>(userdata)->calls.emplace_back(low, high);
            return 0;
        };
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) return;
        // The instance id stays with the device, while an index shifts as other pads come and go,
        // so the id is what is kept for Unplug.
        _id = SDL_JoystickGetDeviceInstanceID(index);
        _stick = SDL_JoystickOpen(index);
    }
    ~VirtualPad() { Unplug(); }
    // SDL holds the address of this object's rumble log, and the object closes the stick it
    // opened. A copy would close the same stick twice and leave the callback writing to the
    // original.
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool ok() const { return _stick != nullptr; }
    // Calls for an opened stick, so ok() is checked first. The press reaches the app at a later
    // pump.
    void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(_stick, b, down ? 1 : 0); }
    void Unplug() {
        // The destructor calls this again after a test has unplugged by hand; the null stick makes
        // the second call do nothing.
        if (!_stick) return;
        SDL_JoystickClose(_stick);
        _stick = nullptr;
        // Detached by its index among the joysticks now present.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == _id) SDL_JoystickDetachVirtual(i);
    }

    RumbleLog rumble;

private:
    SDL_JoystickID _id = -1;
    SDL_Joystick* _stick = nullptr;
};

TEST_F(InputBridgeTest, ASecondPadPluggedInPlaysWithItsOwnControlsAndRumbleAndOutlivesTheFirst) {
    auto pump = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            app().PumpEvents();
            Frames(1);
        }
    };
    // Held by pointer so that it can be destroyed, and thereby unplugged, in the middle of the
    // test while the second pad lives on.
    auto first = std::make_unique<VirtualPad>("First Pad");
    if (!first->ok()) GTEST_SKIP() << "SDL has no virtual joysticks here: " << SDL_GetError();
    pump(2);
    ASSERT_EQ(Input::gamepadCount(), 1);
    // Plugged in while the game runs.
    VirtualPad second("Second Pad");
    ASSERT_TRUE(second.ok()) << SDL_GetError();
    pump(2);
    ASSERT_EQ(app().input().openPads(), 2);
    ASSERT_EQ(Input::gamepadCount(), 2);
    const std::string firstId = Input::GetGamepad(0).id, secondId = Input::GetGamepad(1).id;
    EXPECT_EQ(Input::GetGamepad(1).name, "Second Pad");
    // SDL's joystick GUID is 16 bytes, which makes 32 hexadecimal digits.
    EXPECT_EQ(firstId.size(), 32u) << "known by SDL's id of the pad: " << firstId;
    EXPECT_NE(firstId, secondId);

    // The second pad's nitro is on North, and it rumbles at half strength.
    Input::actions().SetPadBindings("Nitro", secondId, {InputBinding::PadButton(static_cast<int32_t>(GamepadButton::North))});
    Input::SetPadRumbleStrength(secondId, 0.5f);
    struct Case {
        VirtualPad* pad;
        SDL_GameControllerButton button;
        bool nitro;
    };
    // A works for the first pad, which was given no bindings of its own. On the second pad the new
    // binding replaces that one instead of adding to it: Y fires and A no longer does.
    for (const Case& c : {Case{first.get(), SDL_CONTROLLER_BUTTON_A, true}, Case{first.get(), SDL_CONTROLLER_BUTTON_Y, false},
                          Case{&second, SDL_CONTROLLER_BUTTON_A, false}, Case{&second, SDL_CONTROLLER_BUTTON_Y, true}}) {
        c.pad->Button(c.button, true);
        pump(2);
        EXPECT_EQ(Input::GetAction("Nitro"), c.nitro) << (c.pad == &second ? "second" : "first") << " pad, button " << c.button;
        // Released before the next case, so a button still held cannot fire the action there.
        c.pad->Button(c.button, false);
        pump(2);
    }
    // One request reaches both pads, each scaled by its own strength: 65535 for the first, and
    // 65535 * 0.5, about 32767, for the second.
    Input::RumbleGamepad(1.0f, 1.0f, 0.2f);
    Frames(1);
    ASSERT_EQ(first->rumble.calls.size(), 1u);
    ASSERT_EQ(second.rumble.calls.size(), 1u);
    EXPECT_EQ(first->rumble.calls[0].first, 65535);
    EXPECT_NEAR(second.rumble.calls[0].first, 32767, 1);

    // Unplugging the first leaves the second playing.
    first.reset();
    pump(2);
    EXPECT_EQ(app().input().openPads(), 1);
    ASSERT_EQ(Input::gamepadCount(), 1);
    // The bindings were stored under the pad's id, so North still fires after the other pad has
    // gone.
    second.Button(SDL_CONTROLLER_BUTTON_Y, true);
    pump(2);
    EXPECT_TRUE(Input::GetAction("Nitro"));
    second.Button(SDL_CONTROLLER_BUTTON_Y, false);
    pump(2);
    // Other strengths than the rumble still running: SDL passes on only a change.
    Input::RumbleGamepad(0.6f, 0.6f, 0.2f);
    Frames(1);
    ASSERT_EQ(second.rumble.calls.size(), 2u);
    // The request of 0.6 times the pad's strength of 0.5 gives 0.3 of 65535, about 19660.
    EXPECT_NEAR(second.rumble.calls[1].first, 0.3f * 65535.0f, 1.0f);
    // The strengths were set on Input and not on the pad object, so unplugging alone is not relied
    // on to remove them.
    Input::ClearPadRumbleStrengths();
    second.Unplug();
    pump(2);
    EXPECT_EQ(Input::gamepadCount(), 0);
}

}  // namespace
