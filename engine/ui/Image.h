#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

// A sprite (or a plain colour without one) stretched over its rect, whole or partly filled.
class Image final : public Graphic {
public:
    enum class Type : int32_t { Simple = 0, Filled = 1 };
    enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial360 = 2 };
    // fillOrigin: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.
    static constexpr int32_t MAX_GEOMETRY_POINTS = 8;

    Handle<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int32_t fillOrigin = 0;
    bool fillClockwise = true;
    // Shrinks the picture inside the rect to the sprite's proportions (around the pivot).
    bool preserveAspect = false;
    // When it has a main texture, that texture is drawn instead of the sprite's, through the
    // texture's offset and scale: a shared material lets a pattern scroll or tile.
    Handle<Material> material;

    GraphicKind kind() const override { return GraphicKind::Image; }

    // Always within 0..1, however it was set.
    float fillAmount() const;
    void SetFillAmount(float v);

    // The part of the rect the picture covers, in fractions of the rect (0..1).
    Rect drawingRect() const;
    // What to draw, as a triangle fan (0, i, i + 1): positions in fractions of the rect and the
    // matching texture coordinates in fractions of the sprite's rectangle. Returns the number of
    // points, at most MAX_GEOMETRY_POINTS; 0 when nothing shows (an empty fill).
    int GetGeometry(Vector2* positions, Vector2* uvs) const;

private:
    friend struct ImageReflection;
    float _fillAmount = 1.0f;
};

}  // namespace engine
