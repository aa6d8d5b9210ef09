#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine {

enum class CanvasScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

// The root of a UI drawn over the screen. Its children are laid out in canvas units, which a
// root canvas maps to screen pixels with one scale factor: the reference resolution fitted to
// the screen (blending the width and height ratios on a log scale) or a constant.
//
// A canvas whose object has a Canvas above it is nested: it is laid out like any rect and
// only matters for drawing order when it overrides sorting.
class Canvas final : public Behaviour {
public:
    ~Canvas() override;

    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution = {1280.0f, 720.0f};
    // 0 fits the width, 1 the height; values between blend them.
    float matchWidthOrHeight = 0.5f;
    // Canvas units to pixels with ConstantPixelSize.
    float constantScaleFactor = 1.0f;
    // Higher is drawn later, on top, and gets the pointer first.
    int32_t sortingOrder = 0;
    // A nested canvas draws in its own sortingOrder instead of in its parent's order.
    bool overrideSorting = false;

    // The player's UI scale, multiplying every root canvas's factor (0.75 .. 1.5 from the settings).
    static inline float userScale = 1.0f;

    // Pixels per canvas unit on the current screen (always above 0).
    float scaleFactor() const;
    // No Canvas on any object above this one.
    bool isRootCanvas() const;
    // This canvas when it is a root, else the root above it.
    Canvas* rootCanvas() const;

    // Canvases on active objects that are enabled, in the order they became so.
    static const std::vector<Canvas*>& ActiveCanvases();

protected:
    void OnHierarchyActiveChanged(bool active) override;
    void OnEnabledChanged() override;

private:
    void Refresh();
    bool _hierarchyActive = false;
    bool _listed = false;
};

}  // namespace engine
