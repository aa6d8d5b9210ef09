#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Affine2D.h"

namespace engine {

class Canvas;
class Transform;

// The layout box of a UI object, next to its Transform. Anchors are fractions of the parent's
// box; anchoredPosition (the pivot's offset from the anchors' reference point) and sizeDelta
// (size beyond the anchors' span) are in canvas units. The Transform's local rotation and scale
// apply around the pivot; its local position is not used.
//
// The parent box is the parent object's RectTransform; a root canvas fills the screen; without
// either the box is the screen at one pixel per unit. The result is cached and recomputed only
// when one of its inputs (own values, parent box, screen size, canvas scale, rotation and
// scale) has changed, so reading it each frame is cheap and allocates nothing.
class RectTransform final : public Component {
public:
    enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };

    Vector2 anchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 v) { _anchorMin = v; }
    Vector2 anchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 v) { _anchorMax = v; }
    void SetAnchors(Vector2 min, Vector2 max) {
        _anchorMin = min;
        _anchorMax = max;
    }
    Vector2 pivot() const { return _pivot; }
    void SetPivot(Vector2 v) { _pivot = v; }
    Vector2 anchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vector2 v) { _anchoredPosition = v; }
    Vector2 sizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 v) { _sizeDelta = v; }
    // Offsets of the lower-left and upper-right corners from their anchors (margins of a
    // stretched panel); setting one keeps the other corner in place.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);
    // Makes the box `size` units long along the axis, whatever its anchors span.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The box in its own units, relative to the pivot.
    Rect rect() const;
    // The box on screen in pixels, y up from the bottom-left: the bounds of its corners.
    Rect screenRect() const;
    // Bottom-left, top-left, top-right, bottom-right, in screen pixels.
    void GetScreenCorners(Vector2 corners[4]) const;
    // Own units (relative to the pivot) to screen pixels.
    const Affine2D& localToScreen() const;
    // Pixels per unit along the box's own x and y axes.
    Vector2 screenScale() const;
    // Degrees counterclockwise of the box's x axis on screen.
    float screenRotation() const;
    // The pivot in screen pixels (z 0).
    Vector3 position() const;
    // A point given in fractions of the box ((0, 0) its lower-left corner, (1, 1) its upper-right) on
    // screen: what the desktop maps an image's geometry with.
    Vector2 FractionToScreen(Vector2 fraction) const;

    bool ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // A movement on screen expressed in the parent's units: what anchoredPosition must change by.
    Vector2 ScreenVectorToParent(Vector2 screenVector) const;

    // The parent object's RectTransform, if it has one.
    RectTransform* parentRectTransform() const;
    // The nearest Canvas on this object or above.
    Canvas* canvas() const;
    // Changes whenever the resolved box does.
    uint32_t layoutVersion() const;

private:
    friend struct RectTransformReflection;

    struct Inputs {
        Rect frame;
        Affine2D frameToScreen;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Vector3 scale;
        Quaternion rotation;
        bool driven = false;
        bool operator==(const Inputs&) const = default;
    };
    struct Lookup {
        uint64_t epoch = 0;
        const Transform* parent = nullptr;
        size_t ownComponents = 0;
        size_t parentComponents = 0;
        RectTransform* parentRect = nullptr;
        Canvas* parentCanvas = nullptr;
        Canvas* ownRootCanvas = nullptr;
        bool valid = false;
    };

    void Refresh() const;
    void RefreshLookup() const;

    Vector2 _anchorMin = {0.5f, 0.5f};
    Vector2 _anchorMax = {0.5f, 0.5f};
    Vector2 _pivot = {0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta = {100.0f, 100.0f};

    mutable Lookup _lookup;
    mutable Inputs _inputs;
    mutable bool _computed = false;
    mutable Rect _rect;
    mutable Affine2D _toScreen;
    mutable Rect _screenRect;
    mutable Vector2 _corners[4];
    mutable uint32_t _version = 0;
};

}  // namespace engine
