/*
 * Turns drags, wheel steps and normalized positions into an offset in the viewport's units and
 * hands it to MoveContent, the one place that writes the content's position. Bounds measures view
 * and content in the view's local space, and both the normalized reading and the clamp build on
 * it. MoveContent moves first, then asks ClampOffset how far the result broke the limits, and
 * raises onValueChanged last. Drags need OnBeginDrag first, while the wheel and the setters work
 * at any time.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Reflect.h"
#include "engine/math/Mathf.h"

namespace engine {

struct ScrollRectReflection {
    using Self = ScrollRect;
    static void Describe(TypeBuilder<ScrollRect>& t) {
        TR_FIELD(content);
        TR_FIELD(viewport);
        TR_FIELD(horizontal);
        TR_FIELD(vertical);
        TR_FIELD(movementType);
        TR_FIELD(scrollSensitivity);
        TR_FIELD(onValueChanged);
    }
};

TR_REGISTER_TYPE(ScrollRect, Behaviour) { ScrollRectReflection::Describe(t); }

// Null when there is no viewport and this object has no RectTransform either, so callers test the
// result.
const RectTransform* ScrollRect::View() const {
    if (const RectTransform* v = viewport.Get()) return v;
    return _rect.Get(this);
}

// The content's corners go to screen space and back through the view's inverse, so the two may sit
// under different parents or scales. Returns false, leaving the boxes unusable, when either
// transform is absent or the view's matrix has no inverse.
bool ScrollRect::Bounds(Rect& view, Rect& contentBox) const {
    const RectTransform* v = View();
    const RectTransform* c = content.Get();
    if (!v || !c) return false;
    Affine2D toView;
    if (!v->localToScreen().Inverse(toView)) return false;
    view = v->rect();
    Vector2 corners[4];
    c->GetScreenCorners(corners);
    // Takes the smallest upright box around all four corners, since under rotation no fixed pair
    // of corners holds the extremes.
    Vector2 lo = toView.Apply(corners[0]), hi = lo;
    for (int i = 1; i < 4; ++i) {
        Vector2 p = toView.Apply(corners[i]);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    contentBox = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
    return true;
}

Vector2 ScrollRect::normalizedPosition() const {
    Rect view, box;
    if (!Bounds(view, box)) return {};
    auto axis = [](float viewMin, float viewSize, float boxMin, float boxSize) {
        // With a view of 0..100 and content of -50..250, 200 units are hidden and 50 lie before
        // the view, giving 0.25. Content that fits has nothing to divide by, so it reads 1 if it
        // sticks out before the view's start and 0 otherwise.
        float hidden = boxSize - viewSize;
        if (hidden <= 0.0f) return viewMin > boxMin + 0.001f ? 1.0f : 0.0f;
        return (viewMin - boxMin) / hidden;
    };
    return {axis(view.x, view.width, box.x, box.width), axis(view.y, view.height, box.y, box.height)};
}

// The inverse of normalizedPosition: for a view of 0..100 and content of -50..250, x = 1 wants the
// content to start at -200, an offset of -150. Values outside 0..1 are accepted here and limited
// only by MoveContent's clamp.
void ScrollRect::SetNormalizedPosition(Vector2 v) {
    Rect view, box;
    if (!Bounds(view, box)) return;
    Vector2 offset;
    float hiddenX = box.width - view.width, hiddenY = box.height - view.height;
    offset.x = (view.x - v.x * hiddenX) - box.x;
    offset.y = (view.y - v.y * hiddenY) - box.y;
    MoveContent(offset);
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, normalizedPosition().y}); }

void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({normalizedPosition().x, v}); }

Vector2 ScrollRect::ClampOffset() const {
    Rect view, box;
    if (movementType != MovementType::Clamped || !Bounds(view, box)) return {};
    const RectTransform* c = content.Get();
    Vector2 pivot = c->pivot();
    auto axis = [](float viewMin, float viewSize, float boxMin, float boxSize, float pivotAt) {
        // A view of 0..100 with content of 10..70 and pivot 1 has an excess of 40: the box becomes
        // -30..70, the far gap is 30, and the content ends flush at 40..100.
        float excess = viewSize - boxSize;
        if (excess > 0.0f) {
            // Smaller than the view: treated as view-sized, grown away from its pivot.
            boxMin -= excess * pivotAt;
            boxSize = viewSize;
        }
        float minOffset = viewMin - boxMin;
        float maxOffset = (viewMin + viewSize) - (boxMin + boxSize);
        // The box is now at least as large as the view, so a gap can open at only one end. The
        // 0.001 slack keeps rounding noise from causing corrections.
        if (minOffset < -0.001f) return minOffset;
        if (maxOffset > 0.001f) return maxOffset;
        return 0.0f;
    };
    return {axis(view.x, view.width, box.x, box.width, pivot.x), axis(view.y, view.height, box.y, box.height, pivot.y)};
}

void ScrollRect::MoveContent(Vector2 viewDelta) {
    RectTransform* c = content.Get();
    const RectTransform* v = View();
    if (!c || !v) return;
    // Locked axes are cleared in the view's units, before the vector is turned to screen space and
    // then to the content parent's space.
    if (!horizontal) viewDelta.x = 0.0f;
    if (!vertical) viewDelta.y = 0.0f;
    Vector2 before = c->anchoredPosition();
    Vector2 screen = v->localToScreen().ApplyVector(viewDelta);
    c->SetAnchoredPosition(before + c->ScreenVectorToParent(screen));
    if (movementType == MovementType::Clamped) {
        // Has to follow SetAnchoredPosition, because ClampOffset measures where the content is
        // now.
        Vector2 fix = ClampOffset();
        if (!horizontal) fix.x = 0.0f;
        if (!vertical) fix.y = 0.0f;
        if (fix.x != 0.0f || fix.y != 0.0f)
            c->SetAnchoredPosition(c->anchoredPosition() +
                                   c->ScreenVectorToParent(v->localToScreen().ApplyVector(fix)));
    }
    // Compared after the correction, so a push against a limit that is wholly undone raises no
    // event.
    if (!(c->anchoredPosition() == before)) onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnBeginDrag(PointerEventData&) {
    if (!isActiveAndEnabled()) return;
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!_dragging || !isActiveAndEnabled()) return;
    const RectTransform* v = View();
    if (!v) return;
    Affine2D toView;
    if (!v->localToScreen().Inverse(toView)) return;
    MoveContent(toView.ApplyVector(eventData.delta));
}

// Clears the flag without an active check, so a drag also ends on a list that was disabled midway.
void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled()) return;
    Vector2 d = eventData.scrollDelta;
    // The wheel turned away shows what is above: the content moves down.
    d.y = -d.y;
    if (vertical && !horizontal) {
        // A list with one axis takes the stronger wheel direction: a scrollDelta of (3, 1) becomes
        // (3, -1), then (0, 3), a move of 60 units at sensitivity 20.
        if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
        d.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
        d.y = 0.0f;
    }
    MoveContent(d * scrollSensitivity);
}

}  // namespace engine
