/*
 * Tracks which canvases count as active and turns canvas units into screen pixels. Both activity
 * callbacks end in Refresh, which adds the canvas to one shared list or takes it out when the
 * combined state flips, and the destructor removes a canvas that is still listed. The root queries
 * and the scale factor are worked out afresh on each call, so nothing needs invalidating when the
 * hierarchy or the screen changes.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace engine {

TR_REGISTER_TYPE(Canvas, Behaviour) {
    TR_FIELD(uiScaleMode);
    TR_FIELD(referenceResolution);
    TR_FIELD(matchWidthOrHeight);
    TR_FIELD(constantScaleFactor);
    TR_FIELD(sortingOrder);
    TR_FIELD(overrideSorting);
}

namespace {
std::vector<Canvas*>& Listed() {
    static std::vector<Canvas*> list;
    return list;
}
}  // namespace

Canvas::~Canvas() {
    if (_listed) {
        auto& list = Listed();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

const std::vector<Canvas*>& Canvas::ActiveCanvases() { return Listed(); }

void Canvas::OnHierarchyActiveChanged(bool active) {
    _hierarchyActive = active;
    Refresh();
}

void Canvas::OnEnabledChanged() { Refresh(); }

void Canvas::Refresh() {
    bool listed = _hierarchyActive && enabled();
    // Only a flip gets past this test, so a canvas is listed once at most, and one that comes back
    // goes to the end.
    if (listed == _listed) return;
    _listed = listed;
    auto& list = Listed();
    if (listed)
        list.push_back(this);
    else
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

float Canvas::scaleFactor() const {
    const float user = userScale > 0.0f ? userScale : 1.0f;
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize)
        return (constantScaleFactor > 0.0f ? constantScaleFactor : 1.0f) * user;
    // A zero-sized screen or reference would give a zero or infinite factor.
    float sw = static_cast<float>(std::max(Screen::width(), 1));
    float sh = static_cast<float>(std::max(Screen::height(), 1));
    float rw = std::max(referenceResolution.x, 1.0f);
    float rh = std::max(referenceResolution.y, 1.0f);
    // On a 2560x720 screen with a 1280x720 reference the logs are 1 and 0, so a match of 0.5 gives
    // 2^0.5, about 1.41.
    float logWidth = std::log2(sw / rw);
    float logHeight = std::log2(sh / rh);
    return std::exp2(Mathf::Lerp(logWidth, logHeight, matchWidthOrHeight)) * user;
}

bool Canvas::isRootCanvas() const {
    const Transform* t = transform();
    for (const Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
        if (p->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    const Transform* t = transform();
    // The walk goes on to the top, so the highest canvas wins over nearer ones.
    for (const Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
        if (Canvas* c = p->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

}  // namespace engine
