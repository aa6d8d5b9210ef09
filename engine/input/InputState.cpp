/*
 * Collects input events in a fixed queue and turns them, once per frame, into the state that the
 * rest of the engine polls. BeginFrame clears the per-frame marks, replays the events held back
 * last frame and then the new ones through Apply, and lets FinishFrame derive pad values, axes,
 * actions and tilt. An event that Apply refuses goes to the carry buffer and is tried again next
 * frame; this is how a control gets only one change per frame. Keys and mouse buttons share one
 * array of flag bytes, pad buttons use the same flags, and touches have a blocked mark of their
 * own.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {

float SmoothTowards(float value, float target, float sensitivity, float gravity, float dt) {
    if (target == 0.0f) return Mathf::MoveTowards(value, 0.0f, gravity * dt);
    // Snap: reversing starts from rest instead of sliding through it.
    if (value != 0.0f && (value > 0.0f) != (target > 0.0f)) value = 0.0f;
    return Mathf::MoveTowards(value, target, sensitivity * dt);
}

// Compares by size but returns the signed value; on a tie b wins.
float Stronger(float a, float b) { return std::fabs(a) > std::fabs(b) ? a : b; }

// Treats the stick as one vector, so its direction is kept, and rescales the remaining travel to
// start at 0 instead of jumping. With a dead zone of 0.2, (0.6, 0) becomes (0.5, 0), since (0.6 -
// 0.2) / 0.8 = 0.5. A corner reading of (1, 1) is cut to length 1, about 0.71 on each axis.
void ApplyStickDeadZone(float& x, float& y, float deadZone) {
    float m = std::sqrt(x * x + y * y);
    if (m <= deadZone || m <= 0.0f) {
        x = y = 0.0f;
        return;
    }
    float scaled = (std::min(m, 1.0f) - deadZone) / (1.0f - deadZone);
    x = x / m * scaled;
    y = y / m * scaled;
}

}  // namespace

InputState& InputState::Get() {
    static InputState state;
    return state;
}

// Leaves _tap and _liveIgnored alone, so a recorder or a running replay survives a reset. The
// settings are written out again with the values of their initialisers in the header, so a changed
// default has to be changed in both places.
void InputState::Reset() {
    _queueCount = 0;
    _carryCount = 0;
    _dropped = 0;
    _blockAll = false;
    _keys.fill(0);
    _anyHeld = _anyDown = false;
    _mousePosition = _mouseDelta = _wheel = Vector2();
    _mouseSeen = _mouseKnown = false;
    for (TouchSlot& t : _touches) t = TouchSlot();
    _touchCount = 0;
    _touchSeen = false;
    for (GamepadState& p : _pads) p = GamepadState();
    for (PadFlags& f : _padFlags) f = PadFlags();
    for (PendingName& n : _pendingNames) n = PendingName();
    _keyHorizontal = _keyVertical = 0.0f;
    _horizontal = _vertical = _horizontalRaw = _verticalRaw = 0.0f;
    _acceleration = Vector3(0.0f, 0.0f, -1.0f);
    _sensor = Vector3();
    _hasSensor = false;
    _focused = true;
    _firstPressValid = false;
    _firstPress = InputBinding();
    _actions.Clear();
    simulateMouseWithTouches = true;
    mouseActsAsTouch = true;
    mouseSensitivity = 0.1f;
    stickDeadZone = 0.2f;
    triggerDeadZone = 0.05f;
    axisSensitivity = 3.0f;
    axisGravity = 3.0f;
    tiltAction = "Steer";
}

bool InputState::Enqueue(const Event& e) {
    // Ignored live input reports success: it is neither shown to the tap nor counted as dropped.
    // Replayed events go straight to EnqueueNow and so pass both checks by.
    if (_liveIgnored) return true;
    if (_tap) _tap->OnInputEvent(e);
    return EnqueueNow(e);
}

// Merging is tried before the capacity test, so a full queue can still take a newer position or
// axis level. Mouse and touch moves merge only with the very last event; otherwise a move made
// after a click would slip in front of it.
bool InputState::EnqueueNow(const Event& e) {
    if (_queueCount > 0) {
        Event& last = _queue[_queueCount - 1];
        // Moves and axis levels only matter by where they end up; merging keeps the queue short.
        if (e.type == Event::Type::MouseMove && last.type == e.type && last.fromTouch == e.fromTouch) {
            last.vector = e.vector;
            return true;
        }
        if (e.type == Event::Type::TouchMove && last.type == e.type && last.device == e.device) {
            last.vector = e.vector;
            return true;
        }
        if (e.type == Event::Type::PadAxis) {
            // Several axes usually report in turn, so the search goes back through the whole run
            // of axis events at the end of the queue. It stops at the first event of another type,
            // which keeps axis levels in order with button changes.
            for (size_t i = _queueCount; i-- > 0 && _queue[i].type == Event::Type::PadAxis;) {
                if (_queue[i].device == e.device && _queue[i].code == e.code) {
                    _queue[i].value = e.value;
                    return true;
                }
            }
        }
    }
    if (_queueCount == _queue.size()) {
        ++_dropped;
        return false;
    }
    _queue[_queueCount++] = e;
    return true;
}

int32_t InputState::PadWithId(std::string_view id) const {
    for (size_t p = 0; p < _pads.size(); ++p)
        if (_pads[p].connected && _pads[p].id == id) return static_cast<int32_t>(p);
    return -1;
}

// An entry with `used` set is free. A name still waiting for the same device is replaced first,
// then a free entry is taken, and if all are waiting the first one is overwritten.
void InputState::SetPendingPadName(int64_t device, std::string_view name, std::string_view model) {
    PendingName* slot = nullptr;
    for (PendingName& n : _pendingNames)
        if (!n.used && n.device == device) slot = &n;
    if (!slot)
        for (PendingName& n : _pendingNames)
            if (n.used) {
                slot = &n;
                break;
            }
    if (!slot) slot = &_pendingNames[0];
    slot->device = device;
    slot->name.assign(name);
    slot->model.assign(model);
    slot->used = false;
}

void InputState::StartFrame() {
    // Keeping only HELD drops the press and release edges together with CHANGED and BLOCKED, so
    // each control may change once again.
    for (uint8_t& k : _keys) k &= HELD;
    _mouseDelta = Vector2();
    _wheel = Vector2();
    int32_t w = 0;
    // Touches that ended stay readable for the frame they ended in and are removed here. The rest
    // move down over the gaps in their old order, so the first _touchCount slots are always the
    // live ones.
    for (int32_t i = 0; i < _touchCount; ++i) {
        TouchSlot& s = _touches[static_cast<size_t>(i)];
        if (s.touch.phase == TouchPhase::Ended || s.touch.phase == TouchPhase::Canceled) continue;
        s.touch.phase = TouchPhase::Stationary;
        s.touch.deltaPosition = Vector2();
        s.changed = s.blocked = false;
        if (w != i) _touches[static_cast<size_t>(w)] = s;
        ++w;
    }
    _touchCount = w;
    // Empty slots are cleared too: a pad that disconnected last frame left its releases in one.
    for (size_t p = 0; p < _pads.size(); ++p) {
        _pads[p].pressed.fill(false);
        _pads[p].released.fill(false);
        for (uint8_t& b : _padFlags[p].buttons) b &= HELD;
    }
    _blockAll = false;
    _firstPressValid = false;
}

void InputState::BeginFrame(float dt) {
    StartFrame();
    size_t n = 0;
    // Carried events are older, so they go ahead of the new ones. Everything is copied to _work
    // first because Carry refills _carry while the loop is still running.
    for (size_t i = 0; i < _carryCount; ++i) _work[n++] = _carry[i];
    for (size_t i = 0; i < _queueCount; ++i) _work[n++] = _queue[i];
    _carryCount = _queueCount = 0;
    for (size_t i = 0; i < n; ++i)
        if (!Apply(_work[i])) Carry(_work[i]);
    FinishFrame(dt);
}

void InputState::Carry(const Event& e) {
    // Both buffers hold twice the queue, so what waits always fits beside the next frame's queue.
    if (_carryCount < _queue.size())
        _carry[_carryCount++] = e;
    else
        ++_dropped;
}

// Decides whether a button may change now. A press and release in one frame, from 0: the press
// gives HELD | DOWN | CHANGED = 11, and the release finds CHANGED, adds BLOCKED and waits.
// StartFrame cuts the byte back to 1, and the carried release then gives UP | CHANGED = 12. Once
// BLOCKED is set even repeats wait, so later events cannot overtake the one held back.
InputState::ButtonResult InputState::ApplyBits(uint8_t& bits, bool down) {
    if (bits & BLOCKED) return ButtonResult::Wait;
    bool held = (bits & HELD) != 0;
    if (held == down) return ButtonResult::Unchanged;  // a repeat or a stray release
    if (bits & CHANGED) {
        bits |= BLOCKED;
        return ButtonResult::Wait;
    }
    bits =
        down ? static_cast<uint8_t>(bits | HELD | DOWN | CHANGED) : static_cast<uint8_t>((bits & ~HELD) | UP | CHANGED);
    return ButtonResult::Changed;
}

void InputState::NoteFirstPress(InputBinding::Source source, int32_t code) {
    if (_firstPressValid) return;
    _firstPressValid = true;
    _firstPress = InputBinding{source, code, 1.0f};
}

// Returns false only when the event has to be carried to the next frame. Events with a bad code,
// an unknown pad or nothing to change return true and are thus used up.
bool InputState::Apply(const Event& e) {
    if (_blockAll) return false;
    switch (e.type) {
        case Event::Type::Key: {
            // Codes from Mouse0 upwards are refused because the MouseButton case writes those
            // entries of _keys.
            if (!IsValidKeyCode(e.code) || e.code >= static_cast<int32_t>(KeyCode::Mouse0)) return true;
            ButtonResult r = ApplyBits(_keys[static_cast<size_t>(e.code)], e.flag);
            if (r == ButtonResult::Wait) return false;
            if (r == ButtonResult::Changed && e.flag) NoteFirstPress(InputBinding::Source::Key, e.code);
            return true;
        }
        case Event::Type::MouseButton: {
            if (e.code < 0 || e.code >= MOUSE_BUTTON_COUNT) return true;
            if (e.fromTouch && !simulateMouseWithTouches) return true;
            size_t k = static_cast<size_t>(KeyCode::Mouse0) + static_cast<size_t>(e.code);
            ButtonResult r = ApplyBits(_keys[k], e.flag);
            if (r == ButtonResult::Wait) return false;
            if (!e.fromTouch) _mouseSeen = true;
            if (r == ButtonResult::Changed) {
                if (e.flag) NoteFirstPress(InputBinding::Source::MouseButton, e.code);
                if (e.code == 0 && mouseActsAsTouch && !e.fromTouch) {
                    Event::Type t = e.flag ? Event::Type::TouchDown : Event::Type::TouchUp;
                    // The button has already changed, so carrying the original event would find
                    // nothing to do next time. Only the touch half is carried, as an event of its
                    // own with the position of this moment.
                    if (!ApplyTouch(t, MOUSE_TOUCH_DEVICE, _mousePosition)) {
                        Event synthetic;
                        synthetic.type = t;
                        synthetic.device = MOUSE_TOUCH_DEVICE;
                        synthetic.vector = Vector3(_mousePosition.x, _mousePosition.y, 0.0f);
                        Carry(synthetic);
                    }
                }
            }
            return true;
        }
        case Event::Type::MouseMove: {
            if (e.fromTouch && !simulateMouseWithTouches) return true;
            Vector2 p(e.vector.x, e.vector.y);
            // The first position seen gives no delta, or the jump from the origin would count as
            // movement. Later ones add up, since moves with other events between them are not
            // merged.
            if (_mouseKnown) _mouseDelta += p - _mousePosition;
            _mousePosition = p;
            _mouseKnown = true;
            if (!e.fromTouch) {
                _mouseSeen = true;
                // The mouse position is already updated, so again only the touch half waits. This
                // happens when the pointer moves in the frame of the press, as a touch that has
                // just begun refuses moves.
                if (mouseActsAsTouch && KeyHeld(KeyCode::Mouse0) && FindTouch(MOUSE_TOUCH_DEVICE) >= 0 &&
                    !ApplyTouch(Event::Type::TouchMove, MOUSE_TOUCH_DEVICE, p)) {
                    Event synthetic = e;
                    synthetic.type = Event::Type::TouchMove;
                    synthetic.device = MOUSE_TOUCH_DEVICE;
                    Carry(synthetic);
                }
            }
            return true;
        }
        case Event::Type::MouseWheel:
            _wheel += Vector2(e.vector.x, e.vector.y);
            return true;
        case Event::Type::TouchDown:
        case Event::Type::TouchMove:
        case Event::Type::TouchUp:
        case Event::Type::TouchCancel:
            // A carried event of the mouse's own touch comes through here as well and must not
            // count as a real touch screen.
            if (e.device != MOUSE_TOUCH_DEVICE) _touchSeen = true;
            return ApplyTouch(e.type, e.device, Vector2(e.vector.x, e.vector.y));
        case Event::Type::PadConnect: {
            if (FindPad(e.device) >= 0) return true;
            for (size_t p = 0; p < _pads.size(); ++p) {
                if (_pads[p].connected) continue;
                _pads[p] = GamepadState();
                _padFlags[p] = PadFlags();
                _pads[p].connected = true;
                _pads[p].deviceId = static_cast<int32_t>(e.device);
                std::string model;
                for (PendingName& n : _pendingNames)
                    if (!n.used && n.device == e.device) {
                        _pads[p].name = std::move(n.name);
                        model = std::move(n.model);
                        n.name.clear();
                        n.model.clear();
                        n.used = true;
                    }
                if (model.empty()) model = _pads[p].name.empty() ? std::string("Gamepad") : _pads[p].name;
                // Two pads of one model are two players: each keeps an id of its own.
                std::string id = model;
                // The new slot's id is still empty here, so it cannot match itself. Three pads of
                // model "X" become "X", "X#2" and "X#3".
                for (int copy = 2; PadWithId(id) >= 0; ++copy) id = model + "#" + std::to_string(copy);
                _pads[p].id = std::move(id);
                _actions.LoadPad(_pads[p].id);
                return true;
            }
            Log::Warningf("Gamepad {} ignored: {} pads are connected already", e.device, MAX_GAMEPADS);
            return true;
        }
        case Event::Type::PadDisconnect: {
            int32_t slot = FindPad(e.device);
            if (slot < 0) return true;
            auto& flags = _padFlags[static_cast<size_t>(slot)].buttons;
            bool busy =
                std::any_of(flags.begin(), flags.end(), [](uint8_t b) { return (b & (CHANGED | BLOCKED)) != 0; });
            if (busy) {
                // Blocking every button keeps later button events behind the waiting disconnect. A
                // press, release and disconnect queued together take three frames: each step finds
                // the change before it still fresh.
                for (uint8_t& b : flags) b |= BLOCKED;
                return false;
            }
            GamepadState& pad = _pads[static_cast<size_t>(slot)];
            // `held` dates from the last FinishFrame but is still right, as no button has changed
            // this frame. The releases are left in the emptied slot, which FinishFrame skips, so
            // they can be read for this one frame.
            std::array<bool, GAMEPAD_BUTTON_COUNT> released = pad.held;
            pad = GamepadState();
            pad.released = released;
            flags.fill(0);
            return true;
        }
        case Event::Type::PadButton: {
            int32_t slot = FindPad(e.device);
            if (slot < 0 || e.code < 0 || e.code >= GAMEPAD_BUTTON_COUNT) return true;
            uint8_t& bits = _padFlags[static_cast<size_t>(slot)].buttons[static_cast<size_t>(e.code)];
            ButtonResult r = ApplyBits(bits, e.flag);
            if (r == ButtonResult::Wait) return false;
            if (r == ButtonResult::Changed && e.flag) NoteFirstPress(InputBinding::Source::GamepadButton, e.code);
            return true;
        }
        case Event::Type::PadAxis: {
            int32_t slot = FindPad(e.device);
            if (slot < 0 || e.code < 0 || e.code >= GAMEPAD_AXIS_COUNT) return true;
            bool trigger = e.code >= static_cast<int32_t>(GamepadAxis::LeftTrigger);
            // A non-finite value is turned into 0 first, because std::clamp lets NaN through.
            float v = std::clamp(std::isfinite(e.value) ? e.value : 0.0f, trigger ? 0.0f : -1.0f, 1.0f);
            float& raw = _pads[static_cast<size_t>(slot)].rawAxes[static_cast<size_t>(e.code)];
            // Only crossing the threshold counts as a press, so a stick that stays pushed is not
            // reported again. _firstPressValid is tested here too, or the line setting the scale
            // would alter a binding noted earlier in the frame.
            if (std::fabs(raw) < InputActionMap::PRESS_THRESHOLD && std::fabs(v) >= InputActionMap::PRESS_THRESHOLD &&
                !_firstPressValid) {
                NoteFirstPress(InputBinding::Source::GamepadAxis, e.code);
                _firstPress.scale = v < 0.0f ? -1.0f : 1.0f;
            }
            raw = v;
            return true;
        }
        case Event::Type::Focus:
            if (e.flag) {
                _focused = true;
                return true;
            }
            return ApplyFocusLost();
        case Event::Type::Acceleration:
            _hasSensor = e.flag;
            _sensor = e.vector;
            return true;
    }
    return true;
}

bool InputState::ApplyFocusLost() {
    // Everything held lets go; if something already changed this frame, the loss waits a frame
    // and so does everything queued after it.
    bool busy = false;
    for (uint8_t k : _keys)
        if ((k & HELD) && (k & (CHANGED | BLOCKED))) busy = true;
    for (const PadFlags& f : _padFlags)
        for (uint8_t b : f.buttons)
            if ((b & HELD) && (b & (CHANGED | BLOCKED))) busy = true;
    for (int32_t i = 0; i < _touchCount; ++i) {
        const TouchSlot& s = _touches[static_cast<size_t>(i)];
        if (s.blocked || s.touch.phase == TouchPhase::Began) busy = true;
    }
    if (busy) {
        // Makes Apply refuse the rest of this frame's events, which are then carried in order
        // behind the loss. StartFrame lifts it.
        _blockAll = true;
        return false;
    }
    for (uint8_t& k : _keys)
        if (k & HELD) k = static_cast<uint8_t>((k & ~HELD) | UP | CHANGED);
    for (int32_t i = 0; i < _touchCount; ++i) {
        TouchSlot& s = _touches[static_cast<size_t>(i)];
        if (s.touch.phase == TouchPhase::Ended || s.touch.phase == TouchPhase::Canceled) continue;
        s.touch.phase = TouchPhase::Canceled;
        s.changed = true;
    }
    for (size_t p = 0; p < _pads.size(); ++p) {
        for (uint8_t& b : _padFlags[p].buttons)
            if (b & HELD) b = static_cast<uint8_t>((b & ~HELD) | UP | CHANGED);
        // Axes have no release event, so they are set to rest here and stay there until the pad
        // reports a new level.
        _pads[p].rawAxes.fill(0.0f);
    }
    _focused = false;
    return true;
}

// Also finds touches that ended this frame, which ApplyTouch relies on to hold back a new touch of
// the same finger.
int32_t InputState::FindTouch(int64_t device) const {
    for (int32_t i = 0; i < _touchCount; ++i)
        if (_touches[static_cast<size_t>(i)].device == device) return i;
    return -1;
}

int32_t InputState::FindPad(int64_t device) const {
    for (size_t p = 0; p < _pads.size(); ++p)
        if (_pads[p].connected && _pads[p].deviceId == device) return static_cast<int32_t>(p);
    return -1;
}

// Applies one event to the touch of that device, or returns false if it must wait. `blocked` does
// here what BLOCKED does for buttons: after one event of a finger waits, the later ones wait too.
bool InputState::ApplyTouch(Event::Type type, int64_t device, Vector2 position) {
    int32_t i = FindTouch(device);
    auto ended = [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; };
    if (type == Event::Type::TouchDown) {
        if (i >= 0) {
            TouchSlot& s = _touches[static_cast<size_t>(i)];
            if (s.blocked) return false;
            if (ended(s.touch)) {  // lifted and down again within the frame: the new touch waits
                s.blocked = true;
                return false;
            }
            return ApplyTouch(Event::Type::TouchMove, device, position);  // already down
        }
        // A finger beyond the limit is ignored for good: its moves and its lift find no slot and
        // are used up below.
        if (_touchCount == MAX_TOUCHES) return true;
        auto taken = [this](int32_t id) {
            for (int32_t j = 0; j < _touchCount; ++j)
                if (_touches[static_cast<size_t>(j)].touch.fingerId == id) return true;
            return false;
        };
        // Takes the smallest free id. With 0 and 1 down and 0 lifted this frame, a new finger gets
        // 2, because the ended touch still holds 0; a frame later it would get 0. The loop ends,
        // as fewer than MAX_TOUCHES ids are in use.
        int32_t id = 0;
        while (taken(id)) ++id;
        TouchSlot& s = _touches[static_cast<size_t>(_touchCount++)];
        s = TouchSlot();
        s.device = device;
        s.touch.fingerId = id;
        s.touch.position = s.touch.startPosition = position;
        s.touch.phase = TouchPhase::Began;
        s.changed = true;
        return true;
    }
    if (i < 0) return true;
    TouchSlot& s = _touches[static_cast<size_t>(i)];
    if (s.blocked) return false;
    if (ended(s.touch)) return true;
    if (s.touch.phase == TouchPhase::Began) {  // a touch begins alone in its frame
        s.blocked = true;
        return false;
    }
    // Must run before the position is overwritten. Steps within a frame add up: x going 10, 14, 20
    // gives a delta of 10. A lift adds its last step as well.
    s.touch.deltaPosition += position - s.touch.position;
    bool moved = !(position == s.touch.position);
    s.touch.position = position;
    if (type == Event::Type::TouchMove) {
        if (moved) s.touch.phase = TouchPhase::Moved;
        return true;
    }
    s.touch.phase = type == Event::Type::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
    s.changed = true;
    return true;
}

bool InputState::AnyPadButtonHeld(GamepadButton b) const {
    for (const GamepadState& p : _pads)
        if (p.connected && p.Held(b)) return true;
    return false;
}

bool InputState::AnyPadButtonPressed(GamepadButton b) const {
    for (const GamepadState& p : _pads)
        if (p.Pressed(b)) return true;
    return false;
}

// Does not ask for `connected`, because a pad that has just been unplugged reports its releases
// from an empty slot.
bool InputState::AnyPadButtonReleased(GamepadButton b) const {
    for (const GamepadState& p : _pads)
        if (p.Released(b)) return true;
    return false;
}

float InputState::AnyPadAxis(GamepadAxis a) const {
    float v = 0.0f;
    for (const GamepadState& p : _pads)
        if (p.connected) v = Stronger(p.Axis(a), v);
    return v;
}

void InputState::FinishFrame(float dt) {
    _anyHeld = _anyDown = false;
    for (uint8_t k : _keys) {
        if (k & HELD) _anyHeld = true;
        if (k & DOWN) _anyDown = true;
    }

    for (size_t p = 0; p < _pads.size(); ++p) {
        GamepadState& pad = _pads[p];
        if (!pad.connected) continue;
        for (size_t b = 0; b < _padFlags[p].buttons.size(); ++b) {
            uint8_t bits = _padFlags[p].buttons[b];
            pad.held[b] = (bits & HELD) != 0;
            pad.pressed[b] = (bits & DOWN) != 0;
            pad.released[b] = (bits & UP) != 0;
        }
        // Dead zones work on a copy of the raw levels. A stick held still sends no events, so
        // working in place would shrink it every frame: 0.6, 0.5, 0.375 and so on.
        pad.axes = pad.rawAxes;
        ApplyStickDeadZone(pad.axes[0], pad.axes[1], stickDeadZone);
        ApplyStickDeadZone(pad.axes[2], pad.axes[3], stickDeadZone);
        // Triggers are cut off but not rescaled: with a threshold of 0.05, a reading of 0.06 stays
        // 0.06.
        for (size_t t = 4; t < 6; ++t)
            if (pad.axes[t] < triggerDeadZone) pad.axes[t] = 0.0f;
    }

    auto held = [this](KeyCode a, KeyCode b) { return KeyHeld(a) || KeyHeld(b); };
    // Needs the pad buttons filled in above. Opposite directions held together cancel to 0.
    float right = held(KeyCode::RightArrow, KeyCode::D) || AnyPadButtonHeld(GamepadButton::DPadRight) ? 1.0f : 0.0f;
    float left = held(KeyCode::LeftArrow, KeyCode::A) || AnyPadButtonHeld(GamepadButton::DPadLeft) ? 1.0f : 0.0f;
    float up = held(KeyCode::UpArrow, KeyCode::W) || AnyPadButtonHeld(GamepadButton::DPadUp) ? 1.0f : 0.0f;
    float down = held(KeyCode::DownArrow, KeyCode::S) || AnyPadButtonHeld(GamepadButton::DPadDown) ? 1.0f : 0.0f;
    float stickX = AnyPadAxis(GamepadAxis::LeftX);
    float stickY = AnyPadAxis(GamepadAxis::LeftY);
    _keyHorizontal = SmoothTowards(_keyHorizontal, right - left, axisSensitivity, axisGravity, dt);
    _keyVertical = SmoothTowards(_keyVertical, up - down, axisSensitivity, axisGravity, dt);
    // The stick is not smoothed and is never added to the keys; the larger of the two wins, so
    // both together cannot exceed full deflection. The raw pair below skips the smoothing of the
    // keys.
    _horizontal = Stronger(stickX, _keyHorizontal);
    _vertical = Stronger(stickY, _keyVertical);
    _horizontalRaw = Stronger(stickX, right - left);
    _verticalRaw = Stronger(stickY, up - down);

    // Actions read this object, so the keys, pads and axes have to be final by now, and the tilt
    // below needs the action values this produces.
    _actions.Evaluate(*this);

    if (_hasSensor) {
        _acceleration = _sensor;
    } else {
        const InputActionMap::Action* tilt = _actions.Find(tiltAction);
        // The clamp keeps 1 - s * s from going negative under the root. For s = 0.6 the result is
        // (0.6, 0, -0.8), which still has length 1.
        float s = std::clamp(tilt ? tilt->value : _horizontalRaw, -1.0f, 1.0f);
        // A device held flat reads one g straight down its back; steering rolls it about its long axis.
        _acceleration = Vector3(s, 0.0f, -std::sqrt(1.0f - s * s));
    }
}

}  // namespace engine
