#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Dropdown;
class GameObject;

// Routes pointer input to the UI. The platform (and tests) feed pointer events as they happen,
// in screen pixels with y up from the bottom-left; they are routed in order when the event
// system updates (or when Process is called), together with enter and exit for pointers that
// stay still while the UI moves under them. Each pointer (the mouse, each touch) is routed on
// its own.
//
// Routing: down goes to the topmost target under the pointer and bubbles up to the nearest
// down handler (or click handler); up goes to the object that took the press; click follows
// when the release is over the same object; a press that moves beyond pixelDragThreshold
// starts a drag on the nearest drag handler above the pressed target, and when that is
// another object the press is given up (it gets its up, and no click).
//
// One event system is current: the one enabled last that is still enabled.
class EventSystem final : public MonoBehaviour {
public:
    static constexpr int32_t MOUSE_POINTER_ID = -1;

    EventSystem() = default;
    ~EventSystem() override;

    static EventSystem* current();

    // Sees every pointer event fed, as it is queued, and every routing asked for outside the
    // event system's own update (a replay recorder). Kinds: see PointerKind.
    enum class PointerKind : int32_t { Move = 0, Down = 1, Up = 2, Scroll = 3, Leave = 4 };
    class FeedTap {
    public:
        virtual ~FeedTap() = default;
        virtual void OnPointerEvent(PointerKind kind, int32_t pointerId, Vector2 position, Vector2 scroll) = 0;
        virtual void OnRouteNow() = 0;
    };
    static void SetFeedTap(FeedTap* tap);
    // Feeds an event as the Pointer* calls do, without the tap seeing it again.
    void FeedReplayed(PointerKind kind, int32_t pointerId, Vector2 position, Vector2 scroll);

    // Pixels a press must move before it becomes a drag.
    float pixelDragThreshold = 10.0f;

    void PointerMove(int32_t pointerId, Vector2 position);
    void PointerDown(int32_t pointerId, Vector2 position);
    void PointerUp(int32_t pointerId, Vector2 position);
    void PointerScroll(int32_t pointerId, Vector2 position, Vector2 scrollDelta);
    // A touch ended or the mouse left the window: a press still held is given up (no click).
    void PointerLeave(int32_t pointerId);
    // Routes everything fed so far. Runs in Update; call it to route at once.
    void Process();
    // The same without telling the tap (a replay gives its recorded routings again).
    void ProcessReplayed() { RouteQueued(); }

    // Whether a pointer (any, when no id is given) is over a UI target.
    bool IsPointerOverGameObject() const;
    bool IsPointerOverGameObject(int32_t pointerId) const;
    // The topmost target under the pointer at the last routing, or none.
    GameObject* PointerTarget(int32_t pointerId) const;
    bool IsPointerPressed(int32_t pointerId) const;
    // The object that took the last click and the clicks routed so far, for tools and tests.
    GameObject* lastClicked() const { return _lastClicked.Get(); }
    uint64_t clickCount() const { return _clickCount; }

    const UiDrawList& drawList() const { return _list; }

    void Update() override { RouteQueued(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class EventKind : int32_t { Move, Down, Up, Scroll, Leave };
    struct Event {
        EventKind kind;
        int32_t pointerId;
        Vector2 position;
        Vector2 scroll;
    };
    struct Pointer {
        int32_t id = 0;
        bool live = false;
        bool pressed = false;
        bool dragging = false;
        bool eligibleForClick = false;
        // A press swallowed by closing an open drop-down list.
        bool swallowed = false;
        int32_t dropdownRow = -1;
        Vector2 position;
        Vector2 pressPosition;
        Handle<GameObject> current;
        Handle<GameObject> enter;
        Handle<GameObject> press;
        Handle<GameObject> rawPress;
        Handle<GameObject> drag;
        Handle<Dropdown> dropdown;
        std::vector<Handle<GameObject>> hovered;
    };

    void RouteQueued();
    void Route(const Event& e);
    Pointer& Acquire(int32_t pointerId);
    Pointer* FindPointer(int32_t pointerId);
    const Pointer* FindPointer(int32_t pointerId) const;
    GameObject* RaycastAt(Vector2 position);
    void MoveTo(Pointer& p, Vector2 position);
    void Hover(Pointer& p, GameObject* target);
    void Press(Pointer& p);
    void Release(Pointer& p, bool allowClick);
    void Leave(Pointer& p);
    void ExitAll(Pointer& p);
    PointerEventData Data(const Pointer& p, Vector2 delta) const;
    void Queue(const Event& e);

    UiDrawList _list;
    bool _listDirty = true;
    std::vector<Event> _queue;
    std::vector<Pointer> _pointers;
    bool _processing = false;
    Handle<GameObject> _lastClicked;
    uint64_t _clickCount = 0;
};

}  // namespace engine
