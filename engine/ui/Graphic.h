#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SiblingCache.h"

namespace engine {

class Canvas;

enum class GraphicKind : int32_t { Image = 0, Text = 1 };

// Something the UI draws in its object's RectTransform. Drawn, and hit by the pointer when
// raycastTarget is set, while enabled on an active object under a canvas.
class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    virtual GraphicKind kind() const = 0;

    RectTransform* rectTransform() const { return _rect.Get(this); }
    Canvas* canvas() const;

    // A tint set by widgets (a button's state colour, a toggle's check mark fading in and out),
    // multiplied into color when drawn, so that the colour set by content and game code stays.
    const Color& rendererColor() const { return _rendererColor; }
    void SetRendererColor(const Color& c) { _rendererColor = c; }

private:
    SiblingCache<RectTransform> _rect;
    Color _rendererColor = Color::white();
};

}  // namespace engine
