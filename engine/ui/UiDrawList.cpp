/*
 * Flattens the canvases into one back-to-front list of graphics and finds the topmost one under a
 * point. Build picks and sorts the canvases that take their own turn, then Walk goes down each one
 * depth first, passing a State of alpha, input flags and clip rectangle that Apply updates at each
 * object. Inherited works out the State above a nested canvas, so that parent groups and masks
 * still count there. Raycast searches the finished list, so it needs a new Build after the
 * hierarchy changes.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

Color UiDrawItem::color() const {
    // Read from the graphic at call time, so a tint applied after the item was stored still shows.
    Color c = graphic->color * graphic->rendererColor();
    c.a *= alpha;
    return c;
}

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that don't meet collapse to zero size: spans 0 to 10 and 20 to 30 give 20 to 20,
    // not a negative width.
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

}  // namespace

void UiDrawList::Apply(GameObject* go, State& state, bool includeGraphics, Canvas* sortRoot,
                       std::vector<UiDrawItem>* out, bool& skipSubtree) {
    RectTransform* rt = nullptr;
    bool mask = false;
    skipSubtree = false;
    // State is gathered in a pass of its own, because a group or mask may stand after the graphic
    // it affects.
    for (const auto& owned : go->Components()) {
        Component* c = owned.get();
        if (auto* r = dynamic_cast<RectTransform*>(c)) {
            if (!rt) rt = r;
        } else if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
            if (!group->enabled()) continue;
            // Such a group starts afresh from its own values. Otherwise they combine, so two
            // nested groups of alpha 0.5 give 0.25.
            if (group->ignoreParentGroups) {
                state.alpha = group->alpha;
                state.blocksRaycasts = group->blocksRaycasts;
                state.interactable = group->interactable;
            } else {
                state.alpha *= group->alpha;
                state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
                state.interactable = state.interactable && group->interactable;
            }
        } else if (auto* m = dynamic_cast<RectMask2D*>(c)) {
            mask = mask || m->enabled();
        } else if (auto* canvas = dynamic_cast<Canvas*>(c)) {
            // A disabled canvas hides its part; one that sorts itself is drawn in its own turn.
            if (canvas != sortRoot && sortRoot && (!canvas->enabled() || canvas->overrideSorting)) skipSubtree = true;
        }
    }
    if (skipSubtree) return;
    if (mask && rt) {
        Rect r = rt->screenRect();
        // Nested masks narrow the clip, which also applies to graphics on the mask's own object.
        state.clip = state.clipped ? Intersect(state.clip, r) : r;
        state.clipped = true;
    }
    if (!includeGraphics) return;
    for (const auto& owned : go->Components()) {
        Component* c = owned.get();
        if (auto* g = dynamic_cast<Graphic*>(c)) {
            if (!g->enabled() || !rt) continue;
            UiDrawItem item;
            item.graphic = g;
            item.rectTransform = rt;
            item.canvas = sortRoot;
            item.alpha = state.alpha;
            item.blocksRaycasts = state.blocksRaycasts;
            item.interactable = state.interactable;
            item.clipped = state.clipped;
            item.clipRect = state.clip;
            out->push_back(item);
        } else if (auto* s = dynamic_cast<Selectable*>(c)) {
            // Hands over the interactable state gathered on the way down, which saves the climb
            // through the parents in IsInteractable.
            if (s->enabled()) s->RefreshTransition(state.interactable);
        }
    }
}

UiDrawList::State UiDrawList::Inherited(GameObject* go) {
    Transform* parent = go->transform()->parent();
    if (!parent) return {};
    // Recurses first, so that the outermost ancestor is applied first and a nearer
    // ignoreParentGroups can override it. The object itself is left to Walk.
    State s = Inherited(parent->gameObject());
    bool skip = false;
    Apply(parent->gameObject(), s, false, nullptr, nullptr, skip);
    return s;
}

void UiDrawList::Walk(GameObject* go, State state, Canvas* sortRoot) {
    bool skip = false;
    // `state` is this call's own copy, so what Apply changes reaches the children but not the
    // siblings.
    Apply(go, state, true, sortRoot, &_items, skip);
    if (skip) return;
    const std::vector<Transform*>& children = go->transform()->Children();
    for (size_t i = 0; i < children.size(); ++i) {
        GameObject* child = children[i]->gameObject();
        if (child->activeInHierarchy()) Walk(child, state, sortRoot);
    }
}

void UiDrawList::Build() {
    _items.clear();
    _canvases.clear();
    // Other nested canvases are drawn within the walk of the canvas around them.
    for (Canvas* c : Canvas::ActiveCanvases())
        if (c->overrideSorting || c->isRootCanvas()) _canvases.push_back(c);
    // Insertion sort: stable, in place, and the list is short.
    for (size_t i = 1; i < _canvases.size(); ++i) {
        Canvas* c = _canvases[i];
        size_t j = i;
        // Only a strictly greater order moves up, so equal orders keep their sequence: 5, 1, 5
        // becomes 1, 5, 5.
        while (j > 0 && _canvases[j - 1]->sortingOrder > c->sortingOrder) {
            _canvases[j] = _canvases[j - 1];
            --j;
        }
        _canvases[j] = c;
    }
    for (Canvas* c : _canvases) {
        GameObject* go = c->gameObject();
        // A nested canvas under a hidden part, or one that overrides sorting inside a canvas
        // that is switched off, is not drawn.
        bool hidden = false;
        for (Transform* p = go->transform()->parent(); p && !hidden; p = p->parent())
            if (auto* above = p->gameObject()->GetComponent<Canvas>()) hidden = !above->enabled();
        if (!hidden) Walk(go, Inherited(go), c);
    }
}

const UiDrawItem* UiDrawList::Raycast(Vector2 screen) const {
    // Goes from the end, since later items lie on top. The item's interactable and alpha are not
    // tested, so a disabled or fully faded graphic still catches the pointer.
    for (size_t i = _items.size(); i-- > 0;) {
        const UiDrawItem& item = _items[i];
        if (!item.graphic->raycastTarget || !item.blocksRaycasts) continue;
        if (item.clipped && !item.clipRect.Contains(screen)) continue;
        // The result points into _items and holds only until the next Build.
        if (item.rectTransform->ContainsScreenPoint(screen)) return &item;
    }
    return nullptr;
}

}  // namespace engine
