/*
 * Translates SDL events into engine input and sends rumble back to the pads. OnEvent passes what
 * it translates to InputFeed and, for mouse and touch, also to the current UI event system if
 * there is one. Positions are first converted to drawable pixels with y pointing up. Pads are held
 * from their added event to their removed event under SDL's joystick instance id, which button,
 * axis and rumble handling use to name them.
 */
#include "desktop/InputBridge.h"

#include <algorithm>

#include "desktop/KeyMap.h"
#include "desktop/Window.h"
#include "engine/core/GameObject.h"
#include "engine/input/GamepadState.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/ui/EventSystem.h"

namespace desktop {

using engine::InputFeed;
using engine::Vector2;

// Pads are closed before their subsystem goes down. SDL counts subsystem starts, so quitting is
// done only if Start succeeded.
InputBridge::~InputBridge() {
    for (Pad& p : _pads) SDL_GameControllerClose(p.controller);
    _pads.clear();
    if (_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputBridge::Start() {
    if (_started) return;
    // On failure _started stays false, and a later Start tries again.
    _started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    _pads.reserve(engine::Input::MAX_GAMEPADS);
}

// From window units with y down to drawable pixels with y up. The 1 makes rows line up: at scale 1
// and height 600, y 0 becomes 599 and y 599 becomes 0.
Vector2 InputBridge::ToScreen(float x, float y, float pixelScale, int drawableHeight) {
    return {x * pixelScale, static_cast<float>(drawableHeight) - 1.0f - y * pixelScale};
}

// SDL gives touches as fractions of the window from the top left: (0.5, 0.25) on 1920 by 1080
// becomes (960, 810).
Vector2 InputBridge::TouchToScreen(float x, float y, int drawableWidth, int drawableHeight) {
    return {x * static_cast<float>(drawableWidth), (1.0f - y) * static_cast<float>(drawableHeight)};
}

float InputBridge::AxisValue(uint8_t sdlAxis, int16_t raw) {
    // The raw range is lopsided: -32768 would come out just below -1 without the clamp.
    float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    switch (sdlAxis) {
        // SDL's sticks point down for positive y.
        case SDL_CONTROLLER_AXIS_LEFTY:
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return -v;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            // Triggers run from 0 to 1; a negative raw value counts as released.
            return std::max(v, 0.0f);
        default:
            return v;
    }
}

Vector2 InputBridge::MousePosition(int x, int y) const {
    int w = 0, h = 0;
    _window.DrawableSize(w, h);
    return ToScreen(static_cast<float>(x), static_cast<float>(y), _window.PixelScale(), h);
}

// Gives each finger a small index that serves as its UI pointer id for as long as it is down; -2
// means it has none. Fingers A and B get 0 and 1; if A lifts, the next finger gets 0 while B keeps
// 1.
int32_t InputBridge::FingerPointer(SDL_FingerID id, bool create) {
    for (size_t i = 0; i < _fingers.size(); ++i)
        if (_fingers[i].live && _fingers[i].id == id) return static_cast<int32_t>(i);
    if (!create) return -2;
    // Reached only by a finger not yet tracked. With every entry live it gets no index, and the UI
    // does not hear of it.
    for (size_t i = 0; i < _fingers.size(); ++i)
        if (!_fingers[i].live) {
            _fingers[i] = {id, true};
            return static_cast<int32_t>(i);
        }
    return -2;
}

void InputBridge::Opened(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    // The device index can change as pads come and go; the instance id stays the same while the
    // pad is connected.
    int32_t instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    for (const Pad& p : _pads)
        if (p.instance == instance) {
            // SDL announces pads present at start-up again; keep the first opening.
            SDL_GameControllerClose(controller);
            // SDL counts openings of the same device, so this close only takes back the second
            // one.
            return;
        }
    _pads.push_back({instance, controller});
    const char* name = SDL_GameControllerName(controller);
    // A GUID prints as 32 hex digits plus the terminator.
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(controller)), guid, sizeof guid);
    InputFeed::GamepadConnected(instance, name ? name : "Gamepad", guid);
}

void InputBridge::Closed(int32_t instance) {
    for (size_t i = 0; i < _pads.size(); ++i)
        if (_pads[i].instance == instance) {
            // Closed before the erase, which drops the only pointer to it. An instance not in the
            // list is ignored.
            SDL_GameControllerClose(_pads[i].controller);
            _pads.erase(_pads.begin() + static_cast<std::ptrdiff_t>(i));
            InputFeed::GamepadDisconnected(instance);
            return;
        }
}

void InputBridge::OnEvent(const SDL_Event& e) {
    engine::EventSystem* ui = engine::EventSystem::current();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key reaches the engine as a single press.
            if (e.key.repeat) break;
            // Uses the key symbol, which follows the keyboard layout, not the physical position.
            engine::KeyCode key = KeyMap::FromSdl(e.key.keysym.sym);
            if (key != engine::KeyCode::None) InputFeed::Key(key, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEMOTION: {
            // SDL also makes mouse events out of touches and marks them with this id. InputFeed
            // still gets them, flagged.
            bool fromTouch = e.motion.which == SDL_TOUCH_MOUSEID;
            Vector2 p = MousePosition(e.motion.x, e.motion.y);
            InputFeed::MouseMove(p, fromTouch);
            // Touches reach the UI as touches of their own.
            if (ui && !fromTouch) ui->PointerMove(engine::EventSystem::MOUSE_POINTER_ID, p);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = KeyMap::MouseButton(e.button.button);
            if (button < 0) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN, fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
            Vector2 p = MousePosition(e.button.x, e.button.y);
            // Moves first, so the button change happens at its own position even without a motion
            // event before it.
            InputFeed::MouseMove(p, fromTouch);
            InputFeed::MouseButton(button, down, fromTouch);
            if (ui && !fromTouch && button == 0) {
                if (down)
                    ui->PointerDown(engine::EventSystem::MOUSE_POINTER_ID, p);
                else
                    ui->PointerUp(engine::EventSystem::MOUSE_POINTER_ID, p);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // Flipped means the system reports natural scrolling; the sign turns it back, so a y
            // of 1 becomes -1.
            float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Vector2 notches(static_cast<float>(e.wheel.x) * sign, static_cast<float>(e.wheel.y) * sign);
            InputFeed::MouseWheel(notches);
            if (ui) {
                int x = 0, y = 0;
                // The pointer position is read from the current mouse state, in window units like
                // the motion events.
                SDL_GetMouseState(&x, &y);
                ui->PointerScroll(engine::EventSystem::MOUSE_POINTER_ID, MousePosition(x, y), notches);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 0, h = 0;
            _window.DrawableSize(w, h);
            Vector2 p = TouchToScreen(e.tfinger.x, e.tfinger.y, w, h);
            auto finger = static_cast<int64_t>(e.tfinger.fingerId);
            // Only a finger going down may claim an index. Motion or lifting of an untracked
            // finger gives -2: InputFeed is told, the UI is not.
            int32_t pointer = FingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (e.type == SDL_FINGERDOWN) {
                InputFeed::TouchDown(finger, p);
                if (ui && pointer >= 0) ui->PointerDown(pointer, p);
            } else if (e.type == SDL_FINGERMOTION) {
                InputFeed::TouchMove(finger, p);
                if (ui && pointer >= 0) ui->PointerMove(pointer, p);
            } else {
                InputFeed::TouchUp(finger, p);
                if (pointer >= 0) {
                    if (ui) ui->PointerUp(pointer, p);
                    // Released even when there is no UI, or the entries would run out after a few
                    // touches. It comes after PointerUp so that the index is still this finger's
                    // when the UI hears of it.
                    _fingers[static_cast<size_t>(pointer)].live = false;
                }
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For this event `which` is a device index; for removal, buttons and axes it is the
            // instance id.
            Opened(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            Closed(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Paddles and touchpads of newer pads have no engine button.
            if (e.cbutton.button < engine::GAMEPAD_BUTTON_COUNT)
                InputFeed::GamepadButtonChanged(e.cbutton.which, static_cast<engine::GamepadButton>(e.cbutton.button),
                                                e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        // As with buttons, SDL's number is cast directly, so the engine's enum has to keep SDL's
        // order.
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis < engine::GAMEPAD_AXIS_COUNT)
                InputFeed::GamepadAxisChanged(e.caxis.which, static_cast<engine::GamepadAxis>(e.caxis.axis),
                                              AxisValue(e.caxis.axis, e.caxis.value));
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) InputFeed::Focus(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) InputFeed::Focus(false);
            if (e.window.event == SDL_WINDOWEVENT_LEAVE && ui) ui->PointerLeave(engine::EventSystem::MOUSE_POINTER_ID);
            break;
        default:
            break;
    }
}

// Takes each gamepad slot's pending rumble request and plays it on the pad whose instance id
// matches the slot's device. A request whose pad has gone is taken and dropped.
void InputBridge::LateFrame() {
    for (int32_t slot = 0; slot < engine::Input::MAX_GAMEPADS; ++slot) {
        engine::GamepadRumble rumble;
        if (!engine::Input::TakeRumble(slot, rumble)) continue;
        int32_t device = engine::Input::GetGamepad(slot).deviceId;
        for (const Pad& p : _pads)
            if (p.instance == device) {
                // Strength 0 to 1 becomes SDL's 16-bit range, so 0.5 gives 32767. The clamp keeps
                // the cast from overflowing.
                auto motor = [](float v) { return static_cast<uint16_t>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
                // Seconds to whole milliseconds, 0.25 to 250; a negative time becomes 0 before the
                // unsigned cast.
                auto ms = static_cast<uint32_t>(std::max(rumble.seconds, 0.0f) * 1000.0f);
                // A new call replaces the effect still playing on that pad.
                SDL_GameControllerRumble(p.controller, motor(rumble.lowFrequency), motor(rumble.highFrequency), ms);
            }
    }
}

}  // namespace desktop
