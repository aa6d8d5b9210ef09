#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SiblingCache.h"

namespace engine {

enum class SelectionState : int32_t { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };
enum class SelectableTransition : int32_t { None = 0, ColorTint = 1 };

// Base of the widgets the player works: tracks the pointers over it and down on it and tints
// its graphic by state. A selectable that is not interactable (itself or through a CanvasGroup)
// still catches the pointer, so nothing behind it reacts, but does nothing with it.
class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    // None: the graphic on this object.
    Handle<Graphic> targetGraphic;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool value);
    // Its own flag and every CanvasGroup above that counts.
    bool IsInteractable() const;
    bool IsActive() const { return isActiveAndEnabled(); }
    SelectionState currentSelectionState() const;
    Graphic* graphic() const;
    RectTransform* rectTransform() const { return _rect.Get(this); }

    // Applies the state's tint again (the draw list does it as it walks, so that a change of a
    // CanvasGroup shows by the next frame).
    void UpdateVisualState();
    void RefreshTransition(bool groupsAllow);

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

protected:
    void OnHierarchyActiveChanged(bool active) override;
    void OnEnabledChanged() override;
    // Became active and enabled, or stopped being so.
    virtual void OnActiveStateChanged(bool /*active*/) {}

private:
    friend struct SelectableReflection;
    void RefreshActive();
    SelectionState StateFor(bool groupsAllow) const;

    bool _interactable = true;
    bool _hierarchyActive = false;
    bool _active = false;
    int32_t _pointersInside = 0;
    int32_t _pointersDown = 0;
    SiblingCache<RectTransform> _rect;
    SiblingCache<Graphic> _ownGraphic;
};

}  // namespace engine
