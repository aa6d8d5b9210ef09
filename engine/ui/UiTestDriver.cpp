/*
 * Turns a hierarchy path into pointer input and reports what came of it. Prepare resolves the path
 * to a shown object, its screen centre and the current EventSystem; the actions then feed pointer
 * calls to that EventSystem and run Process, so the input is routed before they return.
 * CheckTarget runs after the down has been routed and before the up. Nothing is stored here
 * between calls: a hold begun by PressDown lives in the EventSystem under POINTER_ID until Release
 * ends it.
 */
#include "engine/ui/UiTestDriver.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

UiPressResult Fail(std::string problem) { return {false, std::move(problem)}; }

std::string PathOf(const GameObject* go) {
    // Null is a normal case: CheckTarget passes the pointer's target, and the pointer may have hit
    // no object.
    if (!go) return "nothing";
    std::string path = go->name();
    for (const Transform* t = go->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

Vector2 CenterOf(const RectTransform* rt) {
    Rect r = rt->rect();
    return rt->localToScreen().Apply(r.center());
}

// An object counts as inside itself, and a null go gives false, so a press that hit nothing cannot
// pass for a hit.
bool IsInside(const GameObject* go, const GameObject* ancestor) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == ancestor) return true;
    return false;
}

}  // namespace

GameObject* UiTestDriver::Find(std::string_view path) {
    if (!Runtime::Exists() || path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    // "Canvas/InGame/PauseButton" splits into "Canvas" and "InGame/PauseButton". Without a slash
    // the whole path is the root's name and the empty rest means the root itself.
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    GameObject* hidden = nullptr;
    for (const auto& scene : Runtime::Current().Scenes()) {
        if (scene->isLibrary()) continue;
        for (GameObject* root : scene->RootObjects()) {
            if (root->name() != rootName) continue;
            Transform* t = rest.empty() ? root->transform() : root->transform()->Find(rest);
            // A root of the right name that lacks the rest does not end the search, as another
            // root may share its name.
            if (!t) continue;
            // Of several objects with the same path the one shown wins.
            if (t->gameObject()->activeInHierarchy()) return t->gameObject();
            // The first hidden match is kept as a fallback, which lets Prepare tell "is not shown"
            // from "no object".
            if (!hidden) hidden = t->gameObject();
        }
    }
    return hidden;
}

bool UiTestDriver::IsShown(std::string_view path) {
    GameObject* go = Find(path);
    return go && go->activeInHierarchy();
}

std::optional<std::string> UiTestDriver::ReadText(std::string_view path) {
    auto* text = Find<Text>(path);
    if (!text) return std::nullopt;
    return text->text();
}

std::optional<Vector2> UiTestDriver::ScreenCenter(std::string_view path) {
    auto* rt = Find<RectTransform>(path);
    if (!rt) return std::nullopt;
    return CenterOf(rt);
}

// The outputs can be partly filled on failure, so callers use them only after an ok result.
UiPressResult UiTestDriver::Prepare(std::string_view path, GameObject*& go, Vector2& center, EventSystem*& es) {
    go = Find(path);
    if (!go) return Fail("no object at '" + std::string(path) + "'");
    if (!go->activeInHierarchy()) return Fail("'" + std::string(path) + "' is not shown");
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) return Fail("'" + std::string(path) + "' has no RectTransform");
    es = EventSystem::current();
    if (!es) return Fail("there is no EventSystem");
    center = CenterOf(rt);
    return {true, {}};
}

// The caller must read `open` before sending the down, because the press itself may close the
// list. That case is tested first, so the message names the list and not whatever lies under the
// pointer.
UiPressResult UiTestDriver::CheckTarget(EventSystem* es, GameObject* go, std::string_view path, Dropdown* open) {
    if (open && !IsInside(go, open->gameObject()))
        return Fail("the list of '" + PathOf(open->gameObject()) + "' was open: the press on '" + std::string(path) +
                    "' only closed it");
    GameObject* hit = es->PointerTarget(POINTER_ID);
    // A hit on a child of the widget, such as a label on a button, counts as a hit on the widget.
    if (!IsInside(hit, go)) return Fail("'" + std::string(path) + "' is covered by '" + PathOf(hit) + "'");
    if (auto* s = go->GetComponent<Selectable>(); s && !s->IsInteractable())
        return Fail("'" + std::string(path) + "' is not interactable");
    return {true, {}};
}

UiPressResult UiTestDriver::Press(std::string_view path) {
    GameObject* go = nullptr;
    Vector2 center;
    EventSystem* es = nullptr;
    if (UiPressResult r = Prepare(path, go, center, es); !r) return r;
    Handle<GameObject> target(go);
    // lastClicked alone cannot tell a new click from an earlier one, so the count is taken
    // beforehand and compared afterwards.
    uint64_t clicks = es->clickCount();
    Dropdown* open = Dropdown::Expanded();
    es->PointerDown(POINTER_ID, center);
    es->Process();
    UiPressResult check = CheckTarget(es, go, path, open);
    // The up is sent even when the check failed, so that the pointer is not left pressed for the
    // next action.
    es->PointerUp(POINTER_ID, center);
    es->PointerLeave(POINTER_ID);
    es->Process();
    if (!check) return check;
    // The click may have destroyed the button: then only the count tells.
    GameObject* clicked = es->lastClicked();
    // The object that took the click may be an ancestor of the target or a descendant of it; both
    // count.
    bool related = !clicked || !target || IsInside(target.Get(), clicked) || IsInside(clicked, target.Get());
    if (es->clickCount() == clicks || !related) return Fail("nothing took the click on '" + std::string(path) + "'");
    return {true, {}};
}

UiPressResult UiTestDriver::PressDown(std::string_view path) {
    GameObject* go = nullptr;
    Vector2 center;
    EventSystem* es = nullptr;
    if (UiPressResult r = Prepare(path, go, center, es); !r) return r;
    Dropdown* open = Dropdown::Expanded();
    es->PointerDown(POINTER_ID, center);
    es->Process();
    // The pointer stays down whatever the check says.
    return CheckTarget(es, go, path, open);
}

UiPressResult UiTestDriver::Release(std::string_view path) {
    GameObject* go = nullptr;
    Vector2 center;
    EventSystem* es = nullptr;
    // The path is resolved anew, so the widget must still be shown, and the up goes to where its
    // centre is now.
    if (UiPressResult r = Prepare(path, go, center, es); !r) return r;
    if (!es->IsPointerPressed(POINTER_ID)) return Fail("'" + std::string(path) + "' is not held");
    es->PointerUp(POINTER_ID, center);
    es->PointerLeave(POINTER_ID);
    es->Process();
    return {true, {}};
}

UiPressResult UiTestDriver::Drag(std::string_view path, Vector2 screenDelta, int steps) {
    GameObject* go = nullptr;
    Vector2 center;
    EventSystem* es = nullptr;
    if (UiPressResult r = Prepare(path, go, center, es); !r) return r;
    // With no steps the loop would be skipped and the pointer released without moving.
    if (steps < 1) steps = 1;
    Dropdown* open = Dropdown::Expanded();
    es->PointerDown(POINTER_ID, center);
    es->Process();
    // Checked before the moves, which may carry the pointer off the widget. The drag still runs to
    // its end, and the result is returned after the release.
    UiPressResult check = CheckTarget(es, go, path, open);
    Vector2 at = center;
    for (int i = 1; i <= steps; ++i) {
        // Measured from the centre each time, so rounding does not add up: a delta of 40 in 4
        // steps gives 10, 20, 30 and 40.
        at = center + screenDelta * (static_cast<float>(i) / static_cast<float>(steps));
        es->PointerMove(POINTER_ID, at);
        es->Process();
    }
    es->PointerUp(POINTER_ID, at);
    es->PointerLeave(POINTER_ID);
    es->Process();
    return check;
}

UiPressResult UiTestDriver::ChooseOption(std::string_view path, int32_t index) {
    auto* dropdown = Find<Dropdown>(path);
    if (!dropdown) return Fail("no drop-down at '" + std::string(path) + "'");
    if (index < 0 || index >= static_cast<int32_t>(dropdown->options.size()))
        return Fail("'" + std::string(path) + "' has no option " + std::to_string(index));
    // A list that is already open is used as it is; only a closed one is pressed.
    if (!dropdown->IsExpanded())
        if (UiPressResult r = Press(path); !r) return r;
    if (!dropdown->IsExpanded()) return Fail("'" + std::string(path) + "' did not open");
    EventSystem* es = EventSystem::current();
    Vector2 row = dropdown->ItemScreenRect(index).center();
    es->PointerDown(POINTER_ID, row);
    es->PointerUp(POINTER_ID, row);
    es->PointerLeave(POINTER_ID);
    es->Process();
    // Success is judged by the value, not by the click, so an option that was already selected
    // passes too.
    if (dropdown->value() != index)
        return Fail("'" + std::string(path) + "' did not take option " + std::to_string(index));
    return {true, {}};
}

}  // namespace engine
