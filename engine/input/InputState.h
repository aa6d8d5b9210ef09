#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/input/GamepadState.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// The one input state of the process: the events queued since the last frame and what they made
// of this frame. InputFeed queues, InputSystem turns the queue into the frame at the start of
// every frame, Input reads. Fixed-size buffers throughout: nothing here allocates per frame.
//
// A key, button or finger changes at most once per frame: a press and release that arrive
// together show as pressed this frame and released the next, so a quick tap is never lost to code
// that polls. The later event (and everything after it for the same control) waits a frame.
class InputState {
public:
    static constexpr int32_t MAX_TOUCHES = 10;
    static constexpr int32_t MAX_GAMEPADS = 4;
    static constexpr size_t QUEUE_CAPACITY = 512;
    // The device id of the touch the mouse plays.
    static constexpr int64_t MOUSE_TOUCH_DEVICE = std::numeric_limits<int64_t>::min();

    struct Event {
        enum class Type : uint8_t {
            Key,
            MouseMove,
            MouseButton,
            MouseWheel,
            TouchDown,
            TouchMove,
            TouchUp,
            TouchCancel,
            PadConnect,
            PadDisconnect,
            PadButton,
            PadAxis,
            Focus,
            Acceleration,
        };
        Type type = Type::Key;
        bool flag = false;       // down, focused, acceleration present
        bool fromTouch = false;  // a mouse event the platform made from a touch
        int32_t code = 0;        // key, mouse button, pad button or axis
        int64_t device = 0;      // finger or pad
        Vector3 vector;          // position (x, y), wheel delta, acceleration
        float value = 0.0f;      // axis value
    };

    static InputState& Get();

    // Sees every event fed from outside, in order, before it is queued (a replay recorder).
    class Tap {
    public:
        virtual ~Tap() = default;
        virtual void OnInputEvent(const Event& e) = 0;
    };
    // None: nothing listens. Kept through Reset.
    void SetTap(Tap* tap) { _tap = tap; }
    // While a replay plays, what the devices feed is ignored and only the replay's events count.
    void SetLiveIgnored(bool ignored) { _liveIgnored = ignored; }
    bool LiveIgnored() const { return _liveIgnored; }
    // Queues a recorded event as Enqueue would have queued it live.
    bool EnqueueReplayed(const Event& e) { return EnqueueNow(e); }

    // Everything released and forgotten: queue, keys, pointer, touches, pads, actions.
    void Reset();
    // False when the queue is full (the event is dropped and counted).
    bool Enqueue(const Event& e);
    size_t PendingEvents() const { return _queueCount + _carryCount; }
    uint64_t DroppedEvents() const { return _dropped; }
    // Names are kept aside so events stay small; called by the feed before it queues the connect.
    void SetPendingPadName(int64_t device, std::string_view name, std::string_view model = {});
    // The slot of the connected pad with that id, or -1.
    int32_t PadWithId(std::string_view id) const;

    // Builds this frame. `dt` is the unscaled length of the previous frame (axis smoothing).
    void BeginFrame(float dt);

    // ---- this frame ----
    bool KeyHeld(KeyCode k) const { return Bits(k) & HELD; }
    bool KeyPressed(KeyCode k) const { return Bits(k) & DOWN; }
    bool KeyReleased(KeyCode k) const { return Bits(k) & UP; }
    bool anyKey() const { return _anyHeld; }
    bool anyKeyDown() const { return _anyDown; }

    Vector2 mousePosition() const { return _mousePosition; }
    Vector2 mouseDelta() const { return _mouseDelta; }
    Vector2 mouseScrollDelta() const { return _wheel; }
    bool mousePresent() const { return _mouseSeen; }

    int32_t touchCount() const { return _touchCount; }
    const Touch& TouchAt(int32_t i) const { return _touches[static_cast<size_t>(i)].touch; }
    bool touchSeen() const { return _touchSeen; }

    const GamepadState& Pad(int32_t slot) const { return _pads[static_cast<size_t>(slot)]; }
    GamepadState& PadMutable(int32_t slot) { return _pads[static_cast<size_t>(slot)]; }
    bool AnyPadButtonHeld(GamepadButton b) const;
    bool AnyPadButtonPressed(GamepadButton b) const;
    bool AnyPadButtonReleased(GamepadButton b) const;
    // The strongest value of that axis over the connected pads.
    float AnyPadAxis(GamepadAxis a) const;

    float horizontal() const { return _horizontal; }
    float vertical() const { return _vertical; }
    float horizontalRaw() const { return _horizontalRaw; }
    float verticalRaw() const { return _verticalRaw; }
    Vector3 acceleration() const { return _acceleration; }
    bool hasSensor() const { return _hasSensor; }
    bool focused() const { return _focused; }

    // The first control that went down this frame, for screens that rebind.
    bool firstPressValid() const { return _firstPressValid; }
    const InputBinding& firstPress() const { return _firstPress; }

    InputActionMap& actions() { return _actions; }
    const InputActionMap& actions() const { return _actions; }

    // ---- settings ----
    bool simulateMouseWithTouches = true;
    bool mouseActsAsTouch = true;
    // "Mouse X" and "Mouse Y" per pixel moved.
    float mouseSensitivity = 0.1f;
    // Radial dead zone of the sticks and the travel below which a trigger reads 0.
    float stickDeadZone = 0.2f;
    float triggerDeadZone = 0.05f;
    // Units per second the keyboard axes move towards a pressed direction and fall back to rest.
    float axisSensitivity = 3.0f;
    float axisGravity = 3.0f;
    // The action whose value tilts the device sideways when no sensor reports; none: "Horizontal".
    std::string tiltAction = "Steer";

private:
    static constexpr uint8_t HELD = 1, DOWN = 2, UP = 4, CHANGED = 8, BLOCKED = 16;

    struct TouchSlot {
        int64_t device = 0;
        Touch touch;
        bool changed = false;
        bool blocked = false;
    };
    struct PadFlags {
        std::array<uint8_t, GAMEPAD_BUTTON_COUNT> buttons{};
    };
    struct PendingName {
        int64_t device = 0;
        std::string name;
        std::string model;
        bool used = true;
    };

    uint8_t Bits(KeyCode k) const {
        auto i = static_cast<int32_t>(k);
        return i > 0 && i < KEY_CODE_COUNT ? _keys[static_cast<size_t>(i)] : 0;
    }
    void StartFrame();
    bool EnqueueNow(const Event& e);
    // False: the event waits for the next frame.
    bool Apply(const Event& e);
    enum class ButtonResult { Wait, Unchanged, Changed };
    static ButtonResult ApplyBits(uint8_t& bits, bool down);
    bool ApplyTouch(Event::Type type, int64_t device, Vector2 position);
    bool ApplyFocusLost();
    int32_t FindTouch(int64_t device) const;
    int32_t FindPad(int64_t device) const;
    void NoteFirstPress(InputBinding::Source source, int32_t code);
    void FinishFrame(float dt);
    void Carry(const Event& e);

    std::array<Event, QUEUE_CAPACITY> _queue{};
    size_t _queueCount = 0;
    std::array<Event, QUEUE_CAPACITY * 2> _work{};
    std::array<Event, QUEUE_CAPACITY * 2> _carry{};
    size_t _carryCount = 0;
    uint64_t _dropped = 0;
    bool _blockAll = false;
    Tap* _tap = nullptr;
    bool _liveIgnored = false;

    std::array<uint8_t, KEY_CODE_COUNT> _keys{};
    bool _anyHeld = false;
    bool _anyDown = false;

    Vector2 _mousePosition;
    Vector2 _mouseDelta;
    Vector2 _wheel;
    bool _mouseSeen = false;   // a real mouse has reported
    bool _mouseKnown = false;  // the position is known (from a mouse or a touch)

    std::array<TouchSlot, MAX_TOUCHES> _touches{};
    int32_t _touchCount = 0;
    bool _touchSeen = false;

    std::array<GamepadState, MAX_GAMEPADS> _pads{};
    std::array<PadFlags, MAX_GAMEPADS> _padFlags{};
    std::array<PendingName, MAX_GAMEPADS> _pendingNames{};

    float _keyHorizontal = 0.0f;  // the keys' part, smoothed
    float _keyVertical = 0.0f;
    float _horizontal = 0.0f;
    float _vertical = 0.0f;
    float _horizontalRaw = 0.0f;
    float _verticalRaw = 0.0f;
    Vector3 _acceleration{0.0f, 0.0f, -1.0f};
    Vector3 _sensor;
    bool _hasSensor = false;
    bool _focused = true;

    bool _firstPressValid = false;
    InputBinding _firstPress;

    InputActionMap _actions;
};

}  // namespace engine
