/*
 * Packs each input call into an InputState event and queues it, where it waits until the next
 * frame is built. Nothing is stored here: the queue, its counters and the waiting pad names live
 * in the single InputState. Events are queued in call order, so callers must report input in the
 * order it happened. The result of Enqueue is not passed on, so a caller learns of a lost event
 * only through DroppedEvents.
 */
#include "engine/input/InputFeed.h"

#include "engine/input/InputState.h"

namespace engine {

namespace {

using Event = InputState::Event;

void Queue(Event::Type type, bool flag = false, int32_t code = 0, int64_t device = 0, Vector3 v = {},
           float value = 0.0f, bool fromTouch = false) {
    Event e;
    e.type = type;
    e.flag = flag;
    e.fromTouch = fromTouch;
    e.code = code;
    e.device = device;
    e.vector = v;
    e.value = value;
    InputState::Get().Enqueue(e);
}

Vector3 V(Vector2 p) { return {p.x, p.y, 0.0f}; }

}  // namespace

void InputFeed::Key(KeyCode key, bool down) { Queue(Event::Type::Key, down, static_cast<int32_t>(key)); }

void InputFeed::MouseMove(Vector2 position, bool fromTouch) {
    Queue(Event::Type::MouseMove, false, 0, 0, V(position), 0.0f, fromTouch);
}

void InputFeed::MouseButton(int button, bool down, bool fromTouch) {
    Queue(Event::Type::MouseButton, down, button, 0, {}, 0.0f, fromTouch);
}

void InputFeed::MouseWheel(Vector2 notches) { Queue(Event::Type::MouseWheel, false, 0, 0, V(notches)); }

void InputFeed::TouchDown(int64_t finger, Vector2 position) {
    // The mouse's own touch uses this id; a platform id that happens to equal it is moved aside.
    if (finger == InputState::MOUSE_TOUCH_DEVICE) ++finger;
    Queue(Event::Type::TouchDown, true, 0, finger, V(position));
}
void InputFeed::TouchMove(int64_t finger, Vector2 position) {
    // The same shift as in TouchDown, or this event would search under an id that its touch was
    // not stored with.
    if (finger == InputState::MOUSE_TOUCH_DEVICE) ++finger;
    Queue(Event::Type::TouchMove, false, 0, finger, V(position));
}
void InputFeed::TouchUp(int64_t finger, Vector2 position) {
    if (finger == InputState::MOUSE_TOUCH_DEVICE) ++finger;
    Queue(Event::Type::TouchUp, false, 0, finger, V(position));
}
void InputFeed::TouchCancel(int64_t finger, Vector2 position) {
    if (finger == InputState::MOUSE_TOUCH_DEVICE) ++finger;
    Queue(Event::Type::TouchCancel, false, 0, finger, V(position));
}

void InputFeed::GamepadConnected(int32_t device, std::string_view name, std::string_view model) {
    // The name goes in first: the connect event carries only the device id, and Apply uses that id
    // to look the name up.
    InputState::Get().SetPendingPadName(device, name, model);
    Queue(Event::Type::PadConnect, true, 0, device);
}

void InputFeed::GamepadDisconnected(int32_t device) { Queue(Event::Type::PadDisconnect, false, 0, device); }

void InputFeed::GamepadButtonChanged(int32_t device, GamepadButton button, bool down) {
    Queue(Event::Type::PadButton, down, static_cast<int32_t>(button), device);
}

void InputFeed::GamepadAxisChanged(int32_t device, GamepadAxis axis, float value) {
    Queue(Event::Type::PadAxis, false, static_cast<int32_t>(axis), device, {}, value);
}

void InputFeed::Focus(bool focused) { Queue(Event::Type::Focus, focused); }

void InputFeed::Acceleration(const Vector3& g) { Queue(Event::Type::Acceleration, true, 0, 0, g); }
// The false flag, not the zero vector, is what sends FinishFrame back to the computed tilt.
void InputFeed::ClearAcceleration() { Queue(Event::Type::Acceleration, false); }

size_t InputFeed::PendingEvents() { return InputState::Get().PendingEvents(); }
uint64_t InputFeed::DroppedEvents() { return InputState::Get().DroppedEvents(); }

void InputFeed::Click(Vector2 position, int button) {
    // The move comes first because a button event has no position, and the touch played by button
    // 0 starts at the last known mouse position.
    MouseMove(position);
    MouseButton(button, true);
    MouseButton(button, false);
}

void InputFeed::Tap(int64_t finger, Vector2 position) {
    TouchDown(finger, position);
    TouchUp(finger, position);
}

}  // namespace engine
