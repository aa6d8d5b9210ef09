#pragma once

#include <cstdint>

#include "engine/math/Vector2.h"

namespace engine {

class EventSystem;
class GameObject;

// What a pointer handler is told. Positions are screen pixels, y up from the bottom-left. The
// object pointers are valid during the call only; keep a Handle to remember one.
struct PointerEventData {
    int32_t pointerId = 0;
    Vector2 position;
    // Movement since the previous event of this pointer.
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    // The topmost target under the pointer now.
    GameObject* pointerCurrentRaycast = nullptr;
    // The target the pointer went down on, and the object that took the press.
    GameObject* rawPointerPress = nullptr;
    GameObject* pointerPress = nullptr;
    GameObject* pointerDrag = nullptr;
    GameObject* pointerEnter = nullptr;
    bool dragging = false;
    // Cleared once a drag handled by another object takes the pointer over.
    bool eligibleForClick = false;
    bool used = false;
    EventSystem* eventSystem = nullptr;

    void Use() { used = true; }
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
};

}  // namespace engine
