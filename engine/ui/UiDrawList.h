#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class RectTransform;

// One graphic to draw, with what its ancestors add to it.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    RectTransform* rectTransform = nullptr;
    // The canvas whose sorting order it is drawn in.
    Canvas* canvas = nullptr;
    // Product of the CanvasGroup alphas above it.
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;
    // Screen pixels it is clipped to, when a RectMask2D is above it.
    bool clipped = false;
    Rect clipRect;

    // The graphic's colour with its tint and the groups' alpha.
    Color color() const;
};

// Every graphic of the active canvases, back to front: canvases by sorting order (in the order
// they became active when equal), and within a canvas depth first in hierarchy order, so a
// child is drawn over its parent and a later sibling over an earlier one. The pointer goes to
// the topmost item, walking the list from the back.
//
// The items point into the scene: valid until objects are created, destroyed, moved or
// switched. Build reuses its storage, so a steady scene allocates nothing.
class UiDrawList {
public:
    void Build();
    const std::vector<UiDrawItem>& Items() const { return _items; }
    // Sorting canvases (root canvases and nested ones that override sorting), in drawing order.
    const std::vector<Canvas*>& Canvases() const { return _canvases; }
    // The topmost item that takes the pointer at a screen point, or none.
    const UiDrawItem* Raycast(Vector2 screen) const;

private:
    struct State {
        float alpha = 1.0f;
        bool blocksRaycasts = true;
        bool interactable = true;
        bool clipped = false;
        Rect clip;
    };
    static void Apply(GameObject* go, State& state, bool includeGraphics, Canvas* sortRoot,
                      std::vector<UiDrawItem>* out, bool& skipSubtree);
    static State Inherited(GameObject* go);
    void Walk(GameObject* go, State state, Canvas* sortRoot);

    std::vector<UiDrawItem> _items;
    std::vector<Canvas*> _canvases;
};

}  // namespace engine
