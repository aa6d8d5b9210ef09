#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A value between minValue and maxValue, set by pressing or dragging along it. The fill rect's
// anchors span from the start to the value and the handle's anchors sit at the value, along
// the direction.
class Slider final : public Selectable, public IDragHandler {
public:
    enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    // Within the limits (and whole when asked), however it was set.
    float value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

    // Puts the fill and handle anchors where the value says.
    void UpdateVisuals();

protected:
    void OnActiveStateChanged(bool active) override;

private:
    friend struct SliderReflection;
    float Clamp(float v) const;
    void Set(float v, bool sendCallback);
    void SetFromPointer(Vector2 screen);
    int Axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

    float _value = 0.0f;
};

}  // namespace engine
