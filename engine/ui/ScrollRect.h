#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SiblingCache.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A scroll list: dragging (or the wheel) moves `content` inside `viewport`. Clamped movement
// keeps the content covering the viewport; content smaller than the viewport stays at its
// pivot's side. Presses that turn into drags go to the list, not to the rows.
class ScrollRect final : public Behaviour,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
public:
    enum class MovementType : int32_t { Unrestricted = 0, Clamped = 1 };

    Handle<RectTransform> content;
    // None: this object's rect.
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    // Canvas units per wheel step.
    float scrollSensitivity = 20.0f;
    UiEvent<Vector2> onValueChanged;

    // 0 at the left / bottom, 1 at the right / top.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 v);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float v);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v);
    bool isDragging() const { return _dragging; }

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

private:
    friend struct ScrollRectReflection;
    const RectTransform* View() const;
    // The content's box in the viewport's units.
    bool Bounds(Rect& view, Rect& contentBox) const;
    // Moves the content by a vector in the viewport's units, limited as movementType says.
    void MoveContent(Vector2 viewDelta);
    Vector2 ClampOffset() const;

    bool _dragging = false;
    SiblingCache<RectTransform> _rect;
};

}  // namespace engine
