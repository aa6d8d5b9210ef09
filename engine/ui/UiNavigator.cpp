/*
 * Moves a focus over the UI and turns a submit into pointer events. Move and Submit first look for
 * an open drop-down, whose rows are tracked in _row; otherwise they rebuild _candidates through
 * Reachable and check that the focused object is still among them. If it is not, the focus only
 * lands on First and nothing is clicked. Clicks go through the current EventSystem under this
 * class's own pointer id. The enabled navigators share one static list, whose last entry is
 * current().
 */
#include "engine/ui/UiNavigator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

TR_REGISTER_TYPE(UiNavigator, MonoBehaviour) {}

namespace {

std::vector<UiNavigator*>& EnabledNavigators() {
    static std::vector<UiNavigator*> list;
    return list;
}

Selectable* SelectableAbove(GameObject* go) {
    // The search starts at the object itself, so a label finds the button it sits in.
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (auto* s = t->gameObject()->GetComponent<Selectable>()) return s;
    return nullptr;
}

Rect ScreenRectOf(const Selectable* s) {
    const RectTransform* rt = s->rectTransform();
    return rt ? rt->screenRect() : Rect();
}

}  // namespace

UiNavigator::~UiNavigator() {
    // Repeats the removal done in OnDisable, so current() cannot return a destroyed navigator.
    auto& list = EnabledNavigators();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

UiNavigator* UiNavigator::current() { return EnabledNavigators().empty() ? nullptr : EnabledNavigators().back(); }

void UiNavigator::OnEnable() {
    auto& list = EnabledNavigators();
    // Removed before it is added, so a navigator is listed once and enabling it again makes it
    // current.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
}

void UiNavigator::OnDisable() {
    auto& list = EnabledNavigators();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    ClearFocus();
}

void UiNavigator::Reachable(std::vector<Selectable*>& out) {
    out.clear();
    // Built afresh on each call, because the items point into the scene and go stale when it
    // changes.
    _list.Build();
    for (const UiDrawItem& item : _list.Items()) {
        if (!item.blocksRaycasts || !item.interactable) continue;
        Selectable* s = SelectableAbove(item.graphic->gameObject());
        if (!s || !s->IsActive() || !s->IsInteractable() || !s->rectTransform()) continue;
        // A widget with several graphics meets this loop once for each; only the first adds it.
        if (std::find(out.begin(), out.end(), s) != out.end()) continue;
        const Rect r = ScreenRectOf(s);
        if (r.width <= 0.0f || r.height <= 0.0f) continue;
        // Covered by a pop-up or by anything else drawn over its centre: out of reach.
        const UiDrawItem* top = _list.Raycast(r.center());
        // The topmost graphic has to lie in the widget's own hierarchy, so its own label over the
        // centre does not count as cover.
        if (!top || !top->graphic->transform()->IsChildOf(s->transform())) continue;
        out.push_back(s);
    }
}

Selectable* UiNavigator::FindNext(const Rect& from, MoveDirection direction, const std::vector<Selectable*>& candidates) {
    const Vector2 origin = from.center();
    // Screen y grows upwards.
    Vector2 axis;
    switch (direction) {
        case MoveDirection::Left: axis = {-1.0f, 0.0f}; break;
        case MoveDirection::Right: axis = {1.0f, 0.0f}; break;
        case MoveDirection::Up: axis = {0.0f, 1.0f}; break;
        case MoveDirection::Down: axis = {0.0f, -1.0f}; break;
    }
    Selectable* best = nullptr;
    float bestScore = 0.0f;
    for (Selectable* s : candidates) {
        const Vector2 c = ScreenRectOf(s).center();
        const float dx = c.x - origin.x, dy = c.y - origin.y;
        const float ahead = dx * axis.x + dy * axis.y;
        // Half a pixel of slack keeps widgets in the same row or column from counting as ahead
        // through rounding.
        if (ahead <= 0.5f) continue;
        const float side = std::fabs(dx * axis.y - dy * axis.x);
        // Moving right from (100, 100), a centre at (200, 130) scores 100 + 2 * 30 = 160 and one
        // at (150, 160) scores 50 + 2 * 60 = 170. The first wins although it is farther away in a
        // straight line. On equal scores the earlier candidate stays.
        const float score = ahead + 2.0f * side;
        if (!best || score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    return best;
}

Selectable* UiNavigator::First(const std::vector<Selectable*>& candidates) {
    Selectable* best = nullptr;
    Rect bestRect;
    for (Selectable* s : candidates) {
        const Rect r = ScreenRectOf(s);
        const float top = r.yMax(), bestTop = bestRect.yMax();
        // Tops within half a pixel count as one row, where the smaller x wins: with tops at 700.3
        // and 700.0, a widget at x 40 beats one at x 200.
        if (!best || top > bestTop + 0.5f || (std::fabs(top - bestTop) <= 0.5f && r.x < bestRect.x)) {
            best = s;
            bestRect = r;
        }
    }
    return best;
}

bool UiNavigator::FocusIsReachable(const std::vector<Selectable*>& candidates) const {
    const GameObject* go = _focused.Get();
    if (!go) return false;
    for (const Selectable* s : candidates)
        if (s->gameObject() == go) return true;
    return false;
}

void UiNavigator::SetFocus(GameObject* go) {
    _focused = go;
    // A row belongs to the list that was open, so it does not survive a change of focus.
    _row = -1;
}

void UiNavigator::ClearFocus() { SetFocus(nullptr); }

void UiNavigator::KeepFocusReachable() {
    // Without a focus there is nothing to keep, and an open list has its own row focus, so neither
    // case moves the focus.
    if (!_focused.Get() || Dropdown::Expanded()) return;
    Reachable(_candidates);
    if (FocusIsReachable(_candidates)) return;
    Selectable* first = First(_candidates);
    SetFocus(first ? first->gameObject() : nullptr);
}

void UiNavigator::Press(const Selectable* target) {
    if (target && target->rectTransform()) Click(ScreenRectOf(target).center());
}

void UiNavigator::Move(MoveDirection direction) {
    if (Dropdown* open = Dropdown::Expanded()) {
        const auto rows = static_cast<int32_t>(open->options.size());
        if (rows == 0) return;
        // The first move on an open list only shows the chosen row. Later ones step and stop at
        // the ends: with 5 rows, Down on row 4 stays on 4. Left and right change nothing then.
        if (_row < 0) {
            _row = open->value();
        } else if (direction == MoveDirection::Down) {
            _row = std::min(_row + 1, rows - 1);
        } else if (direction == MoveDirection::Up) {
            _row = std::max(_row - 1, 0);
        }
        return;
    }
    _row = -1;
    Reachable(_candidates);
    if (!FocusIsReachable(_candidates)) {
        Selectable* first = First(_candidates);
        SetFocus(first ? first->gameObject() : nullptr);
        return;
    }
    const Selectable* from = _focused->GetComponent<Selectable>();
    // An alias, not a copy: the erase below edits the scratch list, which Reachable refills before
    // its next use.
    std::vector<Selectable*>& others = _candidates;
    others.erase(std::remove(others.begin(), others.end(), from), others.end());
    // With nothing ahead the focus stays where it is.
    if (Selectable* next = FindNext(ScreenRectOf(from), direction, others)) SetFocus(next->gameObject());
}

void UiNavigator::Click(Vector2 screen) {
    EventSystem* es = EventSystem::current();
    if (!es) return;
    // Down and up share one point so that they make a click. The pointer then leaves, as it has no
    // place on screen between submits, and Process comes last to handle all three.
    es->PointerDown(POINTER_ID, screen);
    es->PointerUp(POINTER_ID, screen);
    es->PointerLeave(POINTER_ID);
    es->Process();
}

bool UiNavigator::Submit() {
    if (Dropdown* open = Dropdown::Expanded()) {
        if (_row < 0) {
            _row = open->value();
            return false;
        }
        const int32_t row = _row;
        // Cleared before the click, so code the click sets off sees no focused row.
        _row = -1;
        Click(open->ItemScreenRect(row).center());
        return true;
    }
    Reachable(_candidates);
    if (!FocusIsReachable(_candidates)) {
        Selectable* first = First(_candidates);
        SetFocus(first ? first->gameObject() : nullptr);
        return false;
    }
    // Click has already run Process when this returns, so the check below can see a list that the
    // press opened.
    Press(_focused->GetComponent<Selectable>());
    // An opened list starts on its chosen row.
    if (Dropdown* open = Dropdown::Expanded()) _row = open->value();
    return true;
}

bool UiNavigator::CloseList() {
    Dropdown* open = Dropdown::Expanded();
    if (!open) return false;
    // Closes without choosing a row; _focused is untouched, so the focus returns to the widget it
    // was on.
    open->Hide();
    _row = -1;
    return true;
}

bool UiNavigator::FocusRect(Rect& out) const {
    if (Dropdown* open = Dropdown::Expanded()) {
        // The options can change while the list is open, so the row is checked against their
        // present number.
        if (_row < 0 || _row >= static_cast<int32_t>(open->options.size())) return false;
        out = open->ItemScreenRect(_row);
        return true;
    }
    const GameObject* go = _focused.Get();
    // Only being active counts here. A covered widget keeps its frame until KeepFocusReachable,
    // Move or Submit moves the focus.
    if (!go || !go->activeInHierarchy()) return false;
    const auto* rt = go->GetComponent<RectTransform>();
    if (!rt) return false;
    out = rt->screenRect();
    return true;
}

}  // namespace engine
