/*
 * Resolves a UI box from its anchors, pivot and offsets into a local rect, a transform to screen
 * pixels and screen bounds. Setters just store values; the public reads that need the layout call
 * Refresh, which first brings the parent chain up to date, gathers all inputs and recomputes when
 * they differ from the last set. No change notice is needed, so values written directly by
 * reflection are picked up too. RefreshLookup caches which parent box or canvas supplies the
 * frame.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

struct RectTransformReflection {
    using Self = RectTransform;
    static void Describe(TypeBuilder<RectTransform>& t) {
        // Kept private behind setters; content names them without the underscore.
        t.Field("anchorMin", &Self::_anchorMin);
        t.Field("anchorMax", &Self::_anchorMax);
        t.Field("pivot", &Self::_pivot);
        t.Field("anchoredPosition", &Self::_anchoredPosition);
        t.Field("sizeDelta", &Self::_sizeDelta);
    }
};

TR_REGISTER_TYPE(RectTransform, Component) { RectTransformReflection::Describe(t); }

namespace {

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// A root canvas covers the screen: its box is the screen in canvas units, centred on its pivot.
void CanvasFrame(const Canvas* canvas, Rect& frame, Affine2D& toScreen) {
    float s = canvas->scaleFactor();
    auto sw = static_cast<float>(std::max(Screen::width(), 0));
    auto sh = static_cast<float>(std::max(Screen::height(), 0));
    // A 1920 by 1080 screen at scale 2 gives a frame from (-480, -270), 960 by 540 units, whose
    // origin lands on pixel (960, 540).
    frame = Rect(-sw / s * 0.5f, -sh / s * 0.5f, sw / s, sh / s);
    toScreen = Affine2D{s, 0.0f, 0.0f, s, sw * 0.5f, sh * 0.5f};
}

}  // namespace

Vector2 RectTransform::offsetMin() const { return _anchoredPosition - Mul(_sizeDelta, _pivot); }

Vector2 RectTransform::offsetMax() const {
    return _anchoredPosition + Mul(_sizeDelta, Vector2(1.0f - _pivot.x, 1.0f - _pivot.y));
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // The size shrinks by the shift and the pivot moves by its share. With pivot 0.5, size 100 and
    // position 0, moving the minimum from -50 to -30 gives size 80 and position 10, so the maximum
    // stays at 50.
    Vector2 offset = v - offsetMin();
    _sizeDelta -= offset;
    _anchoredPosition += Mul(offset, Vector2(1.0f - _pivot.x, 1.0f - _pivot.y));
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    _sizeDelta += offset;
    _anchoredPosition += Mul(offset, _pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    // The parent's box must be current, as the anchors' span is subtracted: for size 300 in a
    // frame 400 wide with anchors 0.25 and 0.75, sizeDelta.x becomes 100.
    Refresh();
    Rect frame = _inputs.frame;
    if (axis == Axis::Horizontal)
        _sizeDelta.x = size - frame.width * (_anchorMax.x - _anchorMin.x);
    else
        _sizeDelta.y = size - frame.height * (_anchorMax.y - _anchorMin.y);
}

void RectTransform::RefreshLookup() const {
    const Transform* t = transform();
    const Transform* parent = t ? t->parent() : nullptr;
    GameObject* self = gameObject();
    size_t own = self ? self->Components().size() : 0;
    size_t parentCount = parent ? parent->gameObject()->Components().size() : 0;
    uint64_t epoch = Object::DestroyEpoch();
    // The cached raw pointers are reused while the destroy epoch, the parent and both component
    // counts match; adding a component on either object changes a count and forces a new search.
    if (_lookup.valid && _lookup.epoch == epoch && _lookup.parent == parent && _lookup.ownComponents == own &&
        _lookup.parentComponents == parentCount)
        return;
    _lookup = Lookup{};
    _lookup.valid = true;
    _lookup.epoch = epoch;
    _lookup.parent = parent;
    _lookup.ownComponents = own;
    _lookup.parentComponents = parentCount;
    if (parent) {
        _lookup.parentRect = parent->gameObject()->GetComponent<RectTransform>();
        // The parent's RectTransform takes precedence; its canvas supplies the frame just when
        // there is none.
        if (!_lookup.parentRect) _lookup.parentCanvas = parent->gameObject()->GetComponent<Canvas>();
    }
    if (self) {
        Canvas* c = self->GetComponent<Canvas>();
        if (c && c->isRootCanvas()) _lookup.ownRootCanvas = c;
    }
}

void RectTransform::Refresh() const {
    RefreshLookup();
    Inputs in;
    if (_lookup.ownRootCanvas) {
        // Driven by its canvas: the screen, whatever its own values say.
        CanvasFrame(_lookup.ownRootCanvas, in.frame, in.frameToScreen);
        // Own values stay out of the inputs here, so editing them neither recomputes the box nor
        // raises the version.
        in.driven = true;
    } else {
        if (const RectTransform* p = _lookup.parentRect) {
            // Recurses up to the topmost box, so the parent's cached members can be read directly
            // afterwards.
            p->Refresh();
            in.frame = p->_rect;
            in.frameToScreen = p->_toScreen;
        } else if (_lookup.parentCanvas) {
            CanvasFrame(_lookup.parentCanvas, in.frame, in.frameToScreen);
        } else {
            in.frame = Rect(0.0f, 0.0f, static_cast<float>(std::max(Screen::width(), 0)),
                            static_cast<float>(std::max(Screen::height(), 0)));
        }
        in.anchorMin = _anchorMin;
        in.anchorMax = _anchorMax;
        in.pivot = _pivot;
        in.anchoredPosition = _anchoredPosition;
        in.sizeDelta = _sizeDelta;
        if (const Transform* t = transform()) {
            in.scale = t->localScale();
            in.rotation = t->localRotation();
        }
    }
    // The flag forces the first computation even if the gathered inputs equal the default ones.
    if (_computed && in == _inputs) return;
    _inputs = in;
    _computed = true;
    ++_version;

    if (in.driven) {
        _rect = in.frame;
        _toScreen = in.frameToScreen;
    } else {
        Vector2 frameMin = in.frame.min();
        Vector2 frameSize = in.frame.size();
        // On one axis, a frame from -400 with size 800, anchors 0.25 and 0.75, pivot 0.5,
        // sizeDelta 20 and anchoredPosition 10 give a span of -200 to 200, size 420, the pivot at
        // 10 and a rect starting at -210.
        Vector2 amin = frameMin + Mul(in.anchorMin, frameSize);
        Vector2 amax = frameMin + Mul(in.anchorMax, frameSize);
        Vector2 span = amax - amin;
        Vector2 size = span + in.sizeDelta;
        Vector2 pivotPos = amin + Mul(span, in.pivot) + in.anchoredPosition;
        _rect = Rect(-in.pivot.x * size.x, -in.pivot.y * size.y, size.x, size.y);
        // Rotation seen from the front: a turn about y squashes the box, as an orthographic view would.
        Vector3 ex = in.rotation * Vector3(in.scale.x, 0.0f, 0.0f);
        Vector3 ey = in.rotation * Vector3(0.0f, in.scale.y, 0.0f);
        // The rect is relative to the pivot, so placing the origin at pivotPos makes scale and
        // rotation act around it. The axes' z parts are dropped.
        Affine2D local{ex.x, ex.y, ey.x, ey.y, pivotPos.x, pivotPos.y};
        _toScreen = in.frameToScreen * local;
    }
    _corners[0] = _toScreen.Apply({_rect.xMin(), _rect.yMin()});
    _corners[1] = _toScreen.Apply({_rect.xMin(), _rect.yMax()});
    _corners[2] = _toScreen.Apply({_rect.xMax(), _rect.yMax()});
    _corners[3] = _toScreen.Apply({_rect.xMax(), _rect.yMin()});
    // Rotation or a negative size can make any corner the extreme one, so all four are compared.
    float x0 = _corners[0].x, x1 = _corners[0].x, y0 = _corners[0].y, y1 = _corners[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, _corners[i].x);
        x1 = std::max(x1, _corners[i].x);
        y0 = std::min(y0, _corners[i].y);
        y1 = std::max(y1, _corners[i].y);
    }
    _screenRect = Rect::MinMaxRect(x0, y0, x1, y1);
}

Rect RectTransform::rect() const {
    Refresh();
    return _rect;
}

Rect RectTransform::screenRect() const {
    Refresh();
    return _screenRect;
}

void RectTransform::GetScreenCorners(Vector2 corners[4]) const {
    Refresh();
    for (int i = 0; i < 4; ++i) corners[i] = _corners[i];
}

// The reference is to the cached transform, which a later refresh may overwrite; copy it to keep a
// value.
const Affine2D& RectTransform::localToScreen() const {
    Refresh();
    return _toScreen;
}

Vector2 RectTransform::screenScale() const {
    Refresh();
    // Lengths of the box's transformed unit axes, so rotation in the screen plane doesn't alter
    // them.
    return {std::sqrt(_toScreen.a * _toScreen.a + _toScreen.b * _toScreen.b),
            std::sqrt(_toScreen.c * _toScreen.c + _toScreen.d * _toScreen.d)};
}

float RectTransform::screenRotation() const {
    Refresh();
    return std::atan2(_toScreen.b, _toScreen.a) * 57.29577951f;
}

Vector3 RectTransform::position() const {
    Refresh();
    // The pivot is the local origin, so the translation alone is its place on screen.
    return {_toScreen.tx, _toScreen.ty, 0.0f};
}

Vector2 RectTransform::FractionToScreen(Vector2 fraction) const {
    Refresh();
    return _toScreen.Apply({_rect.x + fraction.x * _rect.width, _rect.y + fraction.y * _rect.height});
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const {
    Refresh();
    Affine2D inv;
    // A box flattened to a line, say by a zero scale, has no inverse; local is then left
    // untouched.
    if (!_toScreen.Inverse(inv)) return false;
    local = inv.Apply(screen);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 p;
    // This call also refreshes _rect, which is read below.
    if (!ScreenPointToLocalPoint(screen, p)) return false;
    // Boxes with a negative size still cover the span between their edges.
    float x0 = std::min(_rect.xMin(), _rect.xMax()), x1 = std::max(_rect.xMin(), _rect.xMax());
    float y0 = std::min(_rect.yMin(), _rect.yMax()), y1 = std::max(_rect.yMin(), _rect.yMax());
    // Lower edges count and upper ones don't, so a point on the border between two adjoining boxes
    // hits one of them.
    return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
}

Vector2 RectTransform::ScreenVectorToParent(Vector2 screenVector) const {
    Refresh();
    Affine2D inv;
    // Uses the frame's transform rather than the box's own, because anchoredPosition is applied
    // before the box's rotation and scale. At a frame scale of 2, 10 pixels become 5 units; a
    // frame without an inverse yields zero.
    if (!_inputs.frameToScreen.Inverse(inv)) return {};
    return inv.ApplyVector(screenVector);
}

RectTransform* RectTransform::parentRectTransform() const {
    RefreshLookup();
    return _lookup.parentRect;
}

Canvas* RectTransform::canvas() const {
    return gameObject() ? gameObject()->GetComponentInParent<Canvas>(true) : nullptr;
}

uint32_t RectTransform::layoutVersion() const {
    // Refreshing first counts changes made since the last read.
    Refresh();
    return _version;
}

}  // namespace engine
