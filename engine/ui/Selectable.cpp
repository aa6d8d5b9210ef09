/*
 * Counts the pointers over and down on a widget, derives one SelectionState from them and tints
 * the graphic to match. Pointer events, SetInteractable and activation changes all end in
 * RefreshTransition, which asks StateFor for the state. A subclass that overrides a pointer
 * handler has to call the base one, or the counts drift.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/UiNavigator.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

struct SelectableReflection {
    using Self = Selectable;
    static void Describe(TypeBuilder<Selectable>& t) {
        // Kept private behind setters; content names them without the underscore.
        t.Field("interactable", &Self::_interactable);
        TR_FIELD(transition);
        TR_FIELD(colors);
        TR_FIELD(targetGraphic);
    }
};

TR_REGISTER_TYPE(Selectable, Behaviour) { SelectableReflection::Describe(t); }

void Selectable::SetInteractable(bool value) {
    if (_interactable == value) return;
    _interactable = value;
    UpdateVisualState();
}

// Walks from this object to the root, and one enabled group that forbids interaction is enough to
// refuse. A group with ignoreParentGroups is itself checked before it ends the walk, so a
// forbidding group above it has no effect. Disabled groups are skipped together with their
// ignoreParentGroups.
bool Selectable::IsInteractable() const {
    if (!_interactable) return false;
    for (const Transform* t = transform(); t; t = t->parent()) {
        auto* group = t->gameObject()->GetComponent<CanvasGroup>();
        if (!group || !group->enabled()) continue;
        if (!group->interactable) return false;
        if (group->ignoreParentGroups) break;
    }
    return true;
}

// The order of the tests is the priority. A pointer pressed here and then moved off leaves one
// down and none inside, which still reads Pressed. The groups' answer is passed in so that a
// caller that already knows it can skip the walk up the parents.
SelectionState Selectable::StateFor(bool groupsAllow) const {
    if (!_interactable || !groupsAllow) return SelectionState::Disabled;
    if (_pointersDown > 0) return SelectionState::Pressed;
    if (_pointersInside > 0) return SelectionState::Highlighted;
    // The keyboard's focus looks as the pointer's hover does.
    if (const UiNavigator* nav = UiNavigator::current(); nav && nav->focused() == gameObject())
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

SelectionState Selectable::currentSelectionState() const { return StateFor(IsInteractable()); }

Graphic* Selectable::graphic() const {
    // An assigned target is final even when it yields null; the tint does not fall back to this
    // object's own graphic.
    if (targetGraphic.WasAssigned()) return targetGraphic.Get();
    return _ownGraphic.Get(this);
}

void Selectable::UpdateVisualState() { RefreshTransition(IsInteractable()); }

void Selectable::RefreshTransition(bool groupsAllow) {
    // Without ColorTint nothing is written, so the graphic keeps whatever renderer colour it had.
    if (transition != SelectableTransition::ColorTint) return;
    Graphic* g = graphic();
    if (!g) return;
    Color tint;
    switch (StateFor(groupsAllow)) {
        case SelectionState::Normal:
            tint = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            tint = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            tint = colors.pressedColor;
            break;
        case SelectionState::Disabled:
            tint = colors.disabledColor;
            break;
    }
    g->SetRendererColor(tint * colors.colorMultiplier);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    // A count rather than a flag: with two pointers inside, one leaving keeps the highlight.
    ++_pointersInside;
    UpdateVisualState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    // An exit may still arrive after RefreshActive has zeroed the count; going to -1 would make
    // the next enter land on 0 and show no highlight.
    if (_pointersInside > 0) --_pointersInside;
    UpdateVisualState();
}

void Selectable::OnPointerDown(PointerEventData&) {
    ++_pointersDown;
    UpdateVisualState();
}

void Selectable::OnPointerUp(PointerEventData&) {
    if (_pointersDown > 0) --_pointersDown;
    UpdateVisualState();
}

void Selectable::OnHierarchyActiveChanged(bool active) {
    _hierarchyActive = active;
    RefreshActive();
}

void Selectable::OnEnabledChanged() { RefreshActive(); }

void Selectable::RefreshActive() {
    bool active = _hierarchyActive && enabled();
    // Flipping enabled under an inactive parent changes nothing overall, so the counts stay and
    // the subclass hook does not run.
    if (active == _active) return;
    _active = active;
    // Pointers that were over or down on it are forgotten: it will get no exit or up for them.
    _pointersInside = 0;
    _pointersDown = 0;
    UpdateVisualState();
    // Called last, so subclasses see the new active state with the counts already cleared.
    OnActiveStateChanged(active);
}

}  // namespace engine
