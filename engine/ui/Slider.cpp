/*
 * Holds a number within limits and shows it by moving the anchors of a fill and a handle. A press
 * or drag becomes a fraction of the track in SetFromPointer, then a value in SetNormalizedValue,
 * and ends in Set, which clamps, updates the anchors and raises the event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflect.h"
#include "engine/math/Mathf.h"

namespace engine {

struct SliderReflection {
    using Self = Slider;
    static void Describe(TypeBuilder<Slider>& t) {
        TR_FIELD(fillRect);
        TR_FIELD(handleRect);
        TR_FIELD(direction);
        TR_FIELD(minValue);
        TR_FIELD(maxValue);
        TR_FIELD(wholeNumbers);
        // Kept private behind setters; content names them without the underscore.
        t.Field("value", &Self::_value);
        TR_FIELD(onValueChanged);
    }
};

TR_REGISTER_TYPE(Slider, Selectable) { SliderReflection::Describe(t); }

float Slider::Clamp(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // std::clamp would let NaN through, as every comparison with it is false, so it becomes the
    // lower limit first. Sorting the limits above lets minValue exceed maxValue.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

// Clamps on every read because the limits and wholeNumbers are public and may change after _value
// was stored.
float Slider::value() const { return Clamp(_value); }

float Slider::normalizedValue() const {
    // Equal limits leave no range to divide by.
    if (Mathf::Approximately(minValue, maxValue)) return 0.0f;
    return Mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(minValue, maxValue, v)); }

void Slider::Set(float v, bool sendCallback) {
    // Compares effective values: setting 5 and then 7 with a maximum of 1 raises no second event.
    // The anchors are updated either way, and before listeners run.
    float old = value();
    _value = Clamp(v);
    UpdateVisuals();
    if (_value != old && sendCallback) onValueChanged.Invoke(_value);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int axis = Axis();
    bool reversed = Reversed();
    // Writes only the slider's own axis, so the anchors across it keep their values.
    auto setAxis = [axis](Vector2& v, float f) { (axis == 0 ? v.x : v.y) = f; };
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
        // At n = 0.25 the fill spans 0..0.25 and the handle sits at 0.25; reversed, the fill spans
        // 0.75..1 and the handle sits at 0.75.
        setAxis(lo, reversed ? 1.0f - n : 0.0f);
        setAxis(hi, reversed ? 1.0f : n);
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
        float at = reversed ? 1.0f - n : n;
        setAxis(lo, at);
        setAxis(hi, at);
        handle->SetAnchors(lo, hi);
    }
}

void Slider::SetFromPointer(Vector2 screen) {
    // The area the fill or handle moves in; the slider itself without either.
    const RectTransform* area = nullptr;
    // Anchors are fractions of the parent's rect, so measuring in that same parent puts the edge
    // under the pointer.
    if (const RectTransform* f = fillRect.Get()) area = f->parentRectTransform();
    if (!area)
        if (const RectTransform* h = handleRect.Get()) area = h->parentRectTransform();
    if (!area) area = rectTransform();
    if (!area) return;
    Vector2 local;
    if (!area->ScreenPointToLocalPoint(screen, local)) return;
    Rect r = area->rect();
    // In an area starting at -100 and 200 wide, local x = 50 gives 0.75, or 0.25 once reversed. An
    // area without size gives 0 instead of dividing by zero.
    float n = Axis() == 0 ? (r.width != 0.0f ? (local.x - r.x) / r.width : 0.0f)
                          : (r.height != 0.0f ? (local.y - r.y) / r.height : 0.0f);
    n = Mathf::Clamp01(n);
    SetNormalizedValue(Reversed() ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    // Runs even when not interactable, so the press count matches the later OnPointerUp.
    Selectable::OnPointerDown(eventData);
    if (IsActive() && IsInteractable()) SetFromPointer(eventData.position);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (IsActive() && IsInteractable()) SetFromPointer(eventData.position);
}

void Slider::OnActiveStateChanged(bool active) {
    // Limits, direction or rects may have been assigned without a refresh, so the anchors are set
    // again on activation.
    if (active) UpdateVisuals();
}

}  // namespace engine
