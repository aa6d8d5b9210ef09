/*
 * Turns a queue of pointer events into calls on handler interfaces found on game objects. Feeding
 * only appends; RouteQueued later takes the events in order, and Route first moves the pointer,
 * which updates its target, hover and drag, before it presses, releases or scrolls. Each pointer's
 * progress lives in its Pointer record, while all pointers share one draw list that is rebuilt
 * when marked dirty. Handlers run arbitrary code in the middle of this, so objects are held
 * through handles and g_routing is tested after calls before any member is touched again.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

TR_REGISTER_TYPE(EventSystem, MonoBehaviour) { TR_FIELD(pixelDragThreshold); }

namespace {

std::vector<EventSystem*>& Enabled() {
    static std::vector<EventSystem*> list;
    return list;
}

// The event system routing right now; cleared if a handler destroys it, so that routing stops
// without touching it again.
EventSystem* g_routing = nullptr;

// Components that are not Behaviours have no enabled flag to test, so they count as enabled.
bool Eligible(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) return b->enabled();
    return true;
}

template <typename I>
bool HasHandler(GameObject* go) {
    if (!go->activeInHierarchy()) return false;
    // Handlers are found by casting to the interface, so a component takes part just by inheriting
    // it.
    for (const auto& owned : go->Components())
        if (dynamic_cast<I*>(owned.get()) && Eligible(owned.get())) return true;
    return false;
}

// The nearest object at or above `go` that handles I.
template <typename I>
GameObject* HandlerOf(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (HasHandler<I>(t->gameObject())) return t->gameObject();
    return nullptr;
}

// Every enabled handler of I on the object, in component order.
template <typename I, typename Fn>
bool Execute(GameObject* go, Fn&& call) {
    if (!go || !go->activeInHierarchy()) return false;
    Handle<GameObject> alive(go);
    bool any = false;
    // The size is read again on each pass because a handler may add or remove components. After a
    // call the handle is tested before go is used, and the rest are skipped if the object died or
    // went inactive.
    for (size_t i = 0; i < go->Components().size(); ++i) {
        Component* c = go->Components()[i].get();
        auto* handler = dynamic_cast<I*>(c);
        if (!handler || !Eligible(c)) continue;
        any = true;
        call(*handler);
        if (!alive || !go->activeInHierarchy()) break;
    }
    return any;
}

// The object itself counts as part of its own chain.
bool InChain(GameObject* from, GameObject* ancestor) {
    for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == ancestor) return true;
    return false;
}

}  // namespace

EventSystem::~EventSystem() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (g_routing == this) g_routing = nullptr;
}

EventSystem* EventSystem::current() {
    auto& list = Enabled();
    // OnEnable appends and OnDisable removes, so the back is the latest one enabled.
    return list.empty() ? nullptr : list.back();
}

void EventSystem::OnEnable() {
    auto& list = Enabled();
    // Removing first keeps the entry unique and moves it to the back.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
}

void EventSystem::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Forgotten quietly: this may run while the scene is torn down around it.
    _queue.clear();
    // Records are marked dead, not erased, so a Pointer reference held further up the stack stays
    // valid when a handler disables the event system. Acquire reuses them later.
    for (Pointer& p : _pointers) {
        p.live = false;
        p.pressed = false;
        p.hovered.clear();
    }
}

namespace {
EventSystem::FeedTap* g_feedTap = nullptr;
}  // namespace

void EventSystem::SetFeedTap(FeedTap* tap) { g_feedTap = tap; }

void EventSystem::Queue(const Event& e) {
    // The tap sees the event when it is fed, not when it is routed. The cast relies on PointerKind
    // and EventKind listing their values in the same order.
    if (g_feedTap) g_feedTap->OnPointerEvent(static_cast<PointerKind>(e.kind), e.pointerId, e.position, e.scroll);
    _queue.push_back(e);
}

void EventSystem::FeedReplayed(PointerKind kind, int32_t pointerId, Vector2 position, Vector2 scroll) {
    _queue.push_back({static_cast<EventKind>(kind), pointerId, position, scroll});
}

void EventSystem::PointerMove(int32_t id, Vector2 position) { Queue({EventKind::Move, id, position, {}}); }
void EventSystem::PointerDown(int32_t id, Vector2 position) { Queue({EventKind::Down, id, position, {}}); }
void EventSystem::PointerUp(int32_t id, Vector2 position) { Queue({EventKind::Up, id, position, {}}); }
void EventSystem::PointerScroll(int32_t id, Vector2 position, Vector2 scrollDelta) {
    Queue({EventKind::Scroll, id, position, scrollDelta});
}
void EventSystem::PointerLeave(int32_t id) { Queue({EventKind::Leave, id, {}, {}}); }

EventSystem::Pointer* EventSystem::FindPointer(int32_t id) {
    for (Pointer& p : _pointers)
        if (p.live && p.id == id) return &p;
    return nullptr;
}

const EventSystem::Pointer* EventSystem::FindPointer(int32_t id) const {
    for (const Pointer& p : _pointers)
        if (p.live && p.id == id) return &p;
    return nullptr;
}

// Finds the live record for the id, else recycles a dead one, else appends. Appending can move the
// records, so a returned reference holds only until the next Acquire; handlers cannot trigger one,
// because nested routing returns at once.
EventSystem::Pointer& EventSystem::Acquire(int32_t id) {
    if (Pointer* p = FindPointer(id)) return *p;
    for (Pointer& p : _pointers)
        if (!p.live) {
            std::vector<Handle<GameObject>> hovered = std::move(p.hovered);  // keeps its storage
            hovered.clear();
            p = Pointer{};
            p.hovered = std::move(hovered);
            p.id = id;
            p.live = true;
            return p;
        }
    _pointers.emplace_back();
    Pointer& p = _pointers.back();
    p.id = id;
    p.live = true;
    return p;
}

// Builds a snapshot from the handles, so an object destroyed meanwhile shows up as null. Callers
// take a new one where earlier handlers may have changed the state.
PointerEventData EventSystem::Data(const Pointer& p, Vector2 delta) const {
    PointerEventData d;
    d.pointerId = p.id;
    d.position = p.position;
    d.delta = delta;
    d.pressPosition = p.pressPosition;
    d.pointerCurrentRaycast = p.current.Get();
    d.rawPointerPress = p.rawPress.Get();
    d.pointerPress = p.press.Get();
    d.pointerDrag = p.drag.Get();
    d.pointerEnter = p.enter.Get();
    d.dragging = p.dragging;
    d.eligibleForClick = p.eligibleForClick;
    d.eventSystem = const_cast<EventSystem*>(this);
    return d;
}

GameObject* EventSystem::RaycastAt(Vector2 position) {
    // An open list lies above everything else, so a point on one of its rows hits the drop-down
    // without consulting the draw list.
    if (Dropdown* open = Dropdown::Expanded())
        if (open->ItemAt(position) >= 0) return open->gameObject();
    // Rebuilding waits until a raycast needs it, so several handler calls in a row cost one build.
    if (_listDirty) {
        _list.Build();
        _listDirty = false;
    }
    const UiDrawItem* item = _list.Raycast(position);
    return item ? item->graphic->gameObject() : nullptr;
}

void EventSystem::Process() {
    // Only this entry tells the tap; Update goes straight to RouteQueued.
    if (g_feedTap) g_feedTap->OnRouteNow();
    RouteQueued();
}

void EventSystem::RouteQueued() {
    if (_processing) return;  // a handler fed more input: the loop below takes it
    _processing = true;
    EventSystem* outer = g_routing;
    g_routing = this;
    _listDirty = true;
    // The index and the fresh size let events fed by handlers be routed in this same pass.
    for (size_t i = 0; i < _queue.size(); ++i) {
        // A copy, because a handler that feeds input can make the queue reallocate.
        Event e = _queue[i];
        Route(e);
        // The event system may be gone here, so only the global is restored and no member is
        // touched.
        if (g_routing != this) {
            g_routing = outer;
            return;
        }
    }
    _queue.clear();
    // The UI may have moved under pointers that did not.
    for (size_t i = 0; i < _pointers.size(); ++i) {
        Pointer& p = _pointers[i];
        if (!p.live) continue;
        p.current = RaycastAt(p.position);
        Hover(p, p.current.Get());
        if (g_routing != this) {
            g_routing = outer;
            return;
        }
    }
    _processing = false;
    g_routing = outer;
}

void EventSystem::Route(const Event& e) {
    switch (e.kind) {
        case EventKind::Move:
            MoveTo(Acquire(e.pointerId), e.position);
            break;
        case EventKind::Down: {
            Pointer& p = Acquire(e.pointerId);
            MoveTo(p, e.position);
            // The move comes first so that the press lands on the target at the new position. A
            // second down while already pressed only moves the pointer.
            if (g_routing == this && !p.pressed) Press(p);
            break;
        }
        case EventKind::Up: {
            Pointer& p = Acquire(e.pointerId);
            MoveTo(p, e.position);
            if (g_routing == this && p.pressed) Release(p, true);
            break;
        }
        case EventKind::Scroll: {
            Pointer& p = Acquire(e.pointerId);
            MoveTo(p, e.position);
            if (g_routing != this) break;
            PointerEventData data = Data(p, {});
            data.scrollDelta = e.scroll;
            GameObject* target = HandlerOf<IScrollHandler>(p.current.Get());
            Execute<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(data); });
            if (g_routing == this) _listDirty = true;
            break;
        }
        case EventKind::Leave:
            // Looks up without acquiring, so a leave for an unknown id creates no record.
            if (Pointer* p = FindPointer(e.pointerId)) Leave(*p);
            break;
    }
}

void EventSystem::MoveTo(Pointer& p, Vector2 position) {
    Vector2 delta = position - p.position;
    p.position = position;
    p.current = RaycastAt(position);
    Hover(p, p.current.Get());
    // A press that went to a drop-down list, whether on a row or to close it, never turns into a
    // drag.
    if (g_routing != this || !p.pressed || p.swallowed || p.dropdownRow >= 0) return;
    if (!p.drag) return;
    if (!p.dragging) {
        // Squared lengths avoid a root. With a threshold of 10, a move of (3, 4) gives 25 against
        // 100 and waits; (6, 8) gives 100 and starts the drag.
        if ((p.position - p.pressPosition).sqrMagnitude() < pixelDragThreshold * pixelDragThreshold) return;
        p.dragging = true;
        PointerEventData begin = Data(p, delta);
        Execute<IBeginDragHandler>(p.drag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(begin); });
        if (g_routing != this) return;
        _listDirty = true;
        // Another object drags: the press is given up.
        if (p.press.Get() != p.drag.Get()) {
            // For a button inside a scroll view, the button gets its up here and the view keeps
            // the drag. When one object both takes the press and drags, the press survives and can
            // still end in a click.
            if (GameObject* pressed = p.press.Get()) {
                PointerEventData up = Data(p, delta);
                Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(up); });
                if (g_routing != this) return;
            }
            p.eligibleForClick = false;
            p.press.Reset();
            p.rawPress.Reset();
        }
    }
    if (delta.sqrMagnitude() > 0.0f && p.drag) {
        PointerEventData drag = Data(p, delta);
        Execute<IDragHandler>(p.drag.Get(), [&](IDragHandler& h) { h.OnDrag(drag); });
        if (g_routing != this) return;
        _listDirty = true;
    }
}

// Keeps p.hovered as the chain of entered objects, deepest first. Going from a label in a button
// to an icon, both within one panel, turns {label, button, panel} into {icon, panel}: label and
// button exit, icon enters, and the panel hears nothing. A null target exits everything.
void EventSystem::Hover(Pointer& p, GameObject* target) {
    if (target && target == p.enter.Get()) return;
    if (!target && !p.enter && p.hovered.empty()) return;
    Handle<GameObject> targetHandle(target);
    PointerEventData data = Data(p, {});
    // Exit what the pointer left: everything hovered that is not the target or above it.
    for (size_t i = 0; i < p.hovered.size();) {
        GameObject* h = p.hovered[i].Get();
        if (h && InChain(targetHandle.Get(), h)) {
            ++i;
            continue;
        }
        // The entry goes before its handler is called, and the index stays put because the next
        // entry slides into its place.
        p.hovered.erase(p.hovered.begin() + static_cast<std::ptrdiff_t>(i));
        if (h && Execute<IPointerExitHandler>(h, [&](IPointerExitHandler& x) { x.OnPointerExit(data); })) {
            if (g_routing != this) return;
            _listDirty = true;
        }
    }
    p.enter = targetHandle;
    // Enter from the target up to the part already hovered, deepest first.
    size_t at = 0;
    for (Transform* t = target ? target->transform() : nullptr; t && targetHandle; t = t->parent()) {
        GameObject* go = t->gameObject();
        // Whatever is above an object already hovered was entered along with it, so the climb can
        // stop.
        if (std::any_of(p.hovered.begin(), p.hovered.end(), [go](const Handle<GameObject>& h) { return h == go; }))
            break;
        p.hovered.insert(p.hovered.begin() + static_cast<std::ptrdiff_t>(at++), Handle<GameObject>(go));
        data.pointerEnter = target;
        if (Execute<IPointerEnterHandler>(go, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); })) {
            if (g_routing != this) return;
            _listDirty = true;
        }
    }
}

void EventSystem::Press(Pointer& p) {
    p.pressed = true;
    p.pressPosition = p.position;
    p.dragging = false;
    p.swallowed = false;
    p.dropdownRow = -1;
    // While a list is open it takes the whole press: a row is remembered for Release to choose,
    // and anywhere else closes the list. No down handler is called either way.
    if (Dropdown* open = Dropdown::Expanded()) {
        int32_t row = open->ItemAt(p.position);
        if (row >= 0) {
            p.dropdown = open;
            p.dropdownRow = row;
        } else {
            open->Hide();
            p.swallowed = true;
        }
        _listDirty = true;
        return;
    }
    p.eligibleForClick = true;
    Handle<GameObject> target = p.current;
    PointerEventData data = Data(p, {});
    GameObject* pressed = HandlerOf<IPointerDownHandler>(target.Get());
    if (pressed) {
        data.pointerPress = pressed;
        // The down handler may destroy its own object, so the pointer is fetched again through a
        // handle after the call.
        Handle<GameObject> pressedHandle(pressed);
        Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
        if (g_routing != this) return;
        _listDirty = true;
        pressed = pressedHandle.Get();
    } else {
        // With no down handler in the chain, the nearest click handler takes the press, so that
        // Release has something to click.
        pressed = HandlerOf<IPointerClickHandler>(target.Get());
    }
    p.press = pressed;
    p.rawPress = target;
    // Looked up separately from the press, so the drag may belong to an object higher up.
    p.drag = HandlerOf<IDragHandler>(target.Get());
}

void EventSystem::Release(Pointer& p, bool allowClick) {
    p.pressed = false;
    if (p.dropdownRow >= 0 || p.swallowed) {
        Dropdown* d = p.dropdown.Get();
        int32_t row = p.dropdownRow;
        p.dropdown.Reset();
        p.dropdownRow = -1;
        p.swallowed = false;
        // The row is chosen only if the release is on the row that was pressed and the list is
        // still open; sliding to another row chooses nothing.
        if (d && allowClick && d->IsExpanded() && d->ItemAt(p.position) == row) {
            d->SelectItem(row);
            if (g_routing == this) _listDirty = true;
        }
        return;
    }
    PointerEventData data = Data(p, {});
    if (GameObject* pressed = p.press.Get()) {
        Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        if (g_routing != this) return;
        _listDirty = true;
    }
    // Read again because the up handler may have destroyed the object.
    GameObject* pressed = p.press.Get();
    // Comparing the nearest click handlers lets a press on a button's icon and a release on its
    // label count as a click. An object that handles down but not click gets none, and its parent
    // does not either.
    if (allowClick && pressed && p.eligibleForClick && pressed == HandlerOf<IPointerClickHandler>(p.current.Get())) {
        _lastClicked = pressed;
        ++_clickCount;
        data = Data(p, {});
        Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        if (g_routing != this) return;
        _listDirty = true;
    }
    // The end of a drag follows the up and any click, and the press fields are cleared only
    // afterwards, so these handlers still see them in their data.
    if (p.dragging) {
        if (GameObject* dragged = p.drag.Get()) {
            data = Data(p, {});
            Execute<IEndDragHandler>(dragged, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
            if (g_routing != this) return;
            _listDirty = true;
        }
    }
    p.dragging = false;
    p.eligibleForClick = false;
    p.press.Reset();
    p.rawPress.Reset();
    p.drag.Reset();
}

void EventSystem::Leave(Pointer& p) {
    if (p.pressed) {
        // A held press ends with its up and end-drag calls but without a click.
        Release(p, false);
        if (g_routing != this) return;
    }
    ExitAll(p);
    if (g_routing != this) return;
    // Freed last, once the exit handlers have run, so the record stays findable by its id during
    // them.
    p.live = false;
    p.current.Reset();
    p.enter.Reset();
}

void EventSystem::ExitAll(Pointer& p) { Hover(p, nullptr); }

bool EventSystem::IsPointerOverGameObject() const {
    // Answers from the last routing; events still queued do not count yet.
    for (const Pointer& p : _pointers)
        if (p.live && p.current) return true;
    return false;
}

bool EventSystem::IsPointerOverGameObject(int32_t id) const {
    const Pointer* p = FindPointer(id);
    return p && p->current;
}

GameObject* EventSystem::PointerTarget(int32_t id) const {
    const Pointer* p = FindPointer(id);
    return p ? p->current.Get() : nullptr;
}

bool EventSystem::IsPointerPressed(int32_t id) const {
    const Pointer* p = FindPointer(id);
    return p && p->pressed;
}

}  // namespace engine
