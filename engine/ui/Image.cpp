/*
 * Turns an image's fill settings into a small triangle fan for whoever draws it. GetGeometry
 * builds the filled shape in a unit square, then maps it into the part of the rect that
 * drawingRect leaves after keeping the sprite's proportions. Texture coordinates come from the
 * unmapped shape, so a partial fill crops the picture instead of squeezing it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflect.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine {

struct ImageReflection {
    using Self = Image;
    static void Describe(TypeBuilder<Image>& t) {
        TR_FIELD(sprite);
        TR_FIELD(type);
        TR_FIELD(fillMethod);
        TR_FIELD(fillOrigin);
        TR_FIELD(fillClockwise);
        // Kept private behind setters; content names them without the underscore.
        t.Field("fillAmount", &Self::_fillAmount);
        TR_FIELD(preserveAspect);
        TR_FIELD(material);
    }
};

TR_REGISTER_TYPE(Image, Graphic) { ImageReflection::Describe(t); }

namespace {

constexpr float DEG = 3.14159265358979f / 180.0f;

float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}

// Where a ray from the centre at `degrees` leaves the unit square.
Vector2 SquareEdge(float degrees) {
    float c = std::cos(degrees * DEG), s = std::sin(degrees * DEG);
    // Dividing by the larger component pushes the point out to the border: 45 degrees gives (1,
    // 1). It can't be zero, as sine and cosine don't vanish together.
    float m = std::max(std::fabs(c), std::fabs(s));
    return {0.5f + 0.5f * c / m, 0.5f + 0.5f * s / m};
}

int Quad(Vector2* p, float x0, float y0, float x1, float y1) {
    p[0] = {x0, y0};
    p[1] = {x1, y0};
    p[2] = {x1, y1};
    p[3] = {x0, y1};
    return 4;
}

}  // namespace

// Reflection writes the field without the setter, so the value is cleaned up again on reading.
float Image::fillAmount() const { return std::isnan(_fillAmount) ? 0.0f : Mathf::Clamp01(_fillAmount); }

void Image::SetFillAmount(float v) { _fillAmount = std::isnan(v) ? 0.0f : Mathf::Clamp01(v); }

Rect Image::drawingRect() const {
    const Sprite* s = sprite.Get();
    const RectTransform* rt = rectTransform();
    if (!preserveAspect || !s || !rt || s->rect.height <= 0.0f) return Rect(0.0f, 0.0f, 1.0f, 1.0f);
    Rect r = rt->rect();
    if (r.width <= 0.0f || r.height <= 0.0f) return Rect(0.0f, 0.0f, 1.0f, 1.0f);
    float spriteAspect = s->aspect();
    float rectAspect = r.width / r.height;
    Vector2 pivot = rt->pivot();
    // A sprite wider than the rect keeps the full width: aspect 2 in a square rect gives h 0.5,
    // and a pivot at 0.5 puts it at y 0.25.
    if (spriteAspect > rectAspect) {
        float h = rectAspect / spriteAspect;
        return Rect(0.0f, (1.0f - h) * pivot.y, 1.0f, h);
    }
    float w = spriteAspect / rectAspect;
    return Rect((1.0f - w) * pivot.x, 0.0f, w, 1.0f);
}

int Image::GetGeometry(Vector2* positions, Vector2* uvs) const {
    Vector2 fill[MAX_GEOMETRY_POINTS];
    int n = 0;
    float amount = fillAmount();
    if (type != Type::Filled) {
        n = Quad(fill, 0.0f, 0.0f, 1.0f, 1.0f);
    } else if (amount <= 0.0f) {
        return 0;
    } else if (fillMethod == FillMethod::Horizontal) {
        n = fillOrigin == 1 ? Quad(fill, 1.0f - amount, 0.0f, 1.0f, 1.0f) : Quad(fill, 0.0f, 0.0f, amount, 1.0f);
    } else if (fillMethod == FillMethod::Vertical) {
        n = fillOrigin == 1 ? Quad(fill, 0.0f, 1.0f - amount, 1.0f, 1.0f) : Quad(fill, 0.0f, 0.0f, 1.0f, amount);
    } else if (amount >= 1.0f) {
        n = Quad(fill, 0.0f, 0.0f, 1.0f, 1.0f);
    } else {
        // A pie slice from the centre: the start edge, the square's corners it sweeps past, the end edge.
        static constexpr float ORIGIN_DEGREES[4] = {270.0f, 0.0f, 90.0f, 180.0f};
        // An origin outside 0..3 falls back to the bottom.
        float start = ORIGIN_DEGREES[fillOrigin >= 0 && fillOrigin < 4 ? fillOrigin : 0];
        float sweep = amount * 360.0f;
        float dir = fillClockwise ? -1.0f : 1.0f;
        fill[n++] = {0.5f, 0.5f};
        fill[n++] = SquareEdge(start);
        float cornerAt[4];
        int corners = 0;
        for (int k = 0; k < 4; ++k) {
            float corner = 45.0f + 90.0f * static_cast<float>(k);
            // Degrees travelled from the start edge to this corner in the fill direction. For a
            // clockwise quarter from the bottom the corners lie at 225, 135, 45 and 315, so the 90
            // degree sweep passes just the lower-left one.
            float along = Wrap360(dir * (corner - start));
            if (along > 0.0f && along < sweep) {
                int i = corners++;
                // Insertion sort by distance travelled, since the loop can meet corners out of
                // order and the fan needs its rim points in sequence. With all four corners the
                // slice has 7 points, within the buffer.
                while (i > 0 && cornerAt[i - 1] > along) {
                    cornerAt[i] = cornerAt[i - 1];
                    --i;
                }
                cornerAt[i] = along;
            }
        }
        for (int i = 0; i < corners; ++i) fill[n++] = SquareEdge(start + dir * cornerAt[i]);
        fill[n++] = SquareEdge(start + dir * sweep);
    }
    Rect draw = drawingRect();
    for (int i = 0; i < n; ++i) {
        // Either output may be null when the caller doesn't need it.
        if (uvs) uvs[i] = fill[i];
        if (positions) positions[i] = {draw.x + fill[i].x * draw.width, draw.y + fill[i].y * draw.height};
    }
    return n;
}

}  // namespace engine
