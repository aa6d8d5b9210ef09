/*
 * Turns the game's UI items, measured in screen pixels with y up, into ImGui vertices, measured in
 * ImGui units with y down. Draw first stores the scale and screen height that the other drawing
 * methods convert with and rebuilds the item list. It then draws the items in list order, the open
 * drop-down list and the focus frame, so that later ones lie on top. Strings pass through Layout,
 * which fills the shared _lines buffer, and each new layout overwrites the one before.
 */
#include "desktop/UiRenderer.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>

#include <imgui.h>

#include "desktop/GpuTextureCache.h"
#include "desktop/ImGuiLayer.h"
#include "engine/core/Application.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiNavigator.h"

namespace desktop {

using engine::Color;
using engine::Rect;
using engine::Vector2;

namespace {

ImU32 ToImColor(const Color& c) {
    // Clamped first, as a channel above 1 would spill into its neighbour's bits; adding 0.5 rounds
    // to the nearest, so 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<ImU32>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// The GL texture name travels inside ImGui's id, widened to pointer size before the cast.
ImTextureID ToImTexture(GLuint texture) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)); }

}  // namespace

void UiRenderer::Draw(float pixelScale) {
    // Every conversion below divides by the scale, so zero or a negative one falls back to 1.
    _scale = pixelScale > 0.0f ? pixelScale : 1.0f;
    _height = static_cast<float>(engine::Screen::height());
    _list.Build();
    _itemCount = static_cast<int>(_list.Items().size());
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    for (const engine::UiDrawItem& item : _list.Items()) {
        if (!item.graphic || !item.rectTransform) continue;
        // Flipping y swaps the edges: yMax gives the top of ImGui's rectangle. With a height of
        // 1080 and a scale of 2, yMax 1000 lands at 40. The last argument intersects the rectangle
        // with the clip already in force.
        if (item.clipped) {
            const Rect& c = item.clipRect;
            list->PushClipRect(ImVec2(c.xMin() / _scale, (_height - c.yMax()) / _scale),
                               ImVec2(c.xMax() / _scale, (_height - c.yMin()) / _scale), true);
        }
        if (item.graphic->kind() == engine::GraphicKind::Image)
            DrawImage(list, item);
        else
            DrawText(list, item);
        // Must match the push above, or the clip would cut the items that follow.
        if (item.clipped) list->PopClipRect();
    }
    DrawDropdown(list);
    DrawFocus(list);
}

void UiRenderer::DrawFocus(ImDrawList* list) {
    const engine::UiNavigator* nav = engine::UiNavigator::current();
    Rect r;
    if (!nav || !nav->FocusRect(r)) return;
    // A frame just outside the widget, so that its own colours and text stay as they are.
    const float pad = 3.0f * _scale;
    const ImVec2 a((r.xMin() - pad) / _scale, (_height - r.yMax() - pad) / _scale);
    const ImVec2 b((r.xMax() + pad) / _scale, (_height - r.yMin() + pad) / _scale);
    list->AddRect(a, b, FOCUS_COLOR, 4.0f, 0, 3.0f);
}

void UiRenderer::DrawImage(ImDrawList* list, const engine::UiDrawItem& item) {
    auto* image = static_cast<engine::Image*>(item.graphic);
    Vector2 positions[engine::Image::MAX_GEOMETRY_POINTS], uvs[engine::Image::MAX_GEOMETRY_POINTS];
    int n = image->GetGeometry(positions, uvs);
    Color color = item.color();
    // Fewer than three points make no triangle, and the reservation below counts n - 2 of them.
    if (n < 3 || color.a <= 0.0f) return;
    const engine::Sprite* sprite = image->sprite.Get();
    GLuint texture = sprite ? _textures.Get(sprite->texture()) : _textures.White();
    Rect uvRect = sprite ? sprite->uvRect() : Rect(0.0f, 0.0f, 1.0f, 1.0f);
    // A material with a main texture replaces both the sprite's texture and its texture rectangle,
    // and its colour multiplies the item's. A material without one is ignored, colour included.
    if (const engine::Material* material = image->material.Get(); material && material->mainTexture()) {
        texture = _textures.Get(material->mainTexture());
        const Vector2 offset = material->mainTextureOffset(), scale = material->mainTextureScale();
        uvRect = Rect(offset.x, offset.y, scale.x, scale.y);
        color = color * material->color();
    }
    ImU32 col = ToImColor(color);

    list->PushTextureID(ToImTexture(texture));
    // ImGui needs exactly the reserved numbers to be written: a four-point shape takes 4 vertices
    // and 6 indices.
    list->PrimReserve((n - 2) * 3, n);
    // Read after PrimReserve, which may restart the numbering when 16-bit indices run out, and
    // before PrimWriteVtx, which advances it.
    auto base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
    for (int i = 0; i < n; ++i) {
        Vector2 p = item.rectTransform->FractionToScreen(positions[i]);
        // Texture coordinates go to GL as they are: row 0 of a Texture2D is its bottom row.
        list->PrimWriteVtx(ImVec2(p.x / _scale, (_height - p.y) / _scale),
                           ImVec2(uvRect.x + uvs[i].x * uvRect.width, uvRect.y + uvs[i].y * uvRect.height), col);
    }
    // A fan around the first point: four points give triangles 0 1 2 and 0 2 3. The points have to
    // come in order around the shape.
    for (int i = 1; i + 1 < n; ++i) {
        list->PrimWriteIdx(base);
        list->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        list->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
    list->PopTextureID();
}

// Works paragraph by paragraph and measures each line as it is cut. The lines point into the
// caller's text, so they are valid only as long as it is. No font or a size of zero or less gives
// no lines and a height of 0.
float UiRenderer::Layout(ImFont* font, float size, float lineSpacing, const char* begin, const char* end, bool wrap,
                         float width, std::vector<Line>& lines) {
    lines.clear();
    if (!font || size <= 0.0f) return 0.0f;
    float scale = size / font->FontSize;
    const char* s = begin;
    // The test includes the end, so empty text gives one empty line and "a\n" gives two; at size
    // 20 and spacing 1 the latter is 40 high.
    while (s <= end) {
        const char* paragraphEnd = s;
        while (paragraphEnd < end && *paragraphEnd != '\n') ++paragraphEnd;
        const char* p = s;
        // The body runs at least once, which gives an empty paragraph its line.
        do {
            const char* lineEnd = paragraphEnd;
            if (wrap && width > 0.0f && p < paragraphEnd) {
                lineEnd = font->CalcWordWrapPositionA(scale, p, paragraphEnd, width);
                // A word wider than the box still takes a line of its own.
                if (lineEnd <= p) lineEnd = p + 1;
            }
            // Spaces at the end of a line are left out of its width, as they would shift centred
            // and right-aligned text.
            const char* trimmed = lineEnd;
            while (trimmed > p && trimmed[-1] == ' ') --trimmed;
            float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, p, trimmed).x;
            lines.push_back({p, trimmed, w});
            // The spaces at a break belong to neither line, so the next one starts at a word.
            p = lineEnd;
            while (p < paragraphEnd && *p == ' ') ++p;
        } while (p < paragraphEnd);
        if (paragraphEnd >= end) break;
        s = paragraphEnd + 1;
    }
    return static_cast<float>(lines.size()) * size * lineSpacing;
}

// Lays the string out again into _lines, then places each line by the anchor. The box is in pixels
// with y up; only the AddText call converts to ImGui's units.
void UiRenderer::DrawString(ImDrawList* list, ImFont* font, float size, const char* begin, const char* end, Rect box,
                            int32_t anchor, float lineSpacing, bool wrap, bool truncate, const Color& color) {
    float height = Layout(font, size, lineSpacing, begin, end, wrap, box.width, _lines);
    if (_lines.empty()) return;
    float lineHeight = size * lineSpacing;
    size_t count = _lines.size();
    // Lines that do not fit the box are dropped; the first one always shows.
    if (truncate && height > box.height + 0.5f) {
        // The half pixel absorbs rounding. A box 50 high with lines of 20 keeps 50.5 / 20 = 2
        // lines, and the height becomes 40 so that the anchor places what is left.
        count = std::max<size_t>(1, static_cast<size_t>((box.height + 0.5f) / lineHeight));
        count = std::min(count, _lines.size());
        height = static_cast<float>(count) * lineHeight;
    }
    // Anchor 5, for example, is row 1 and column 2: middle right.
    int row = anchor / 3, column = anchor % 3;  // TextAnchor: upper, middle, lower x left, center, right
    float top = box.yMax();                     // pixels, y up
    // Text of 40 in a box of 100 starts 30 below the top. Text higher than the box gives a
    // negative gap and sticks out equally above and below.
    if (row == 1) top = box.yMax() - (box.height - height) * 0.5f;
    if (row == 2) top = box.yMin() + height;
    ImU32 col = ToImColor(color);
    for (size_t i = 0; i < count; ++i) {
        const Line& line = _lines[i];
        float x = box.xMin();
        if (column == 1) x = box.xMin() + (box.width - line.width) * 0.5f;
        if (column == 2) x = box.xMax() - line.width;
        float y = top - static_cast<float>(i) * lineHeight;
        // Extra line spacing goes below each line, as the glyphs sit at the top of their line.
        list->AddText(font, size / _scale, ImVec2(x / _scale, (_height - y) / _scale), col, line.begin, line.end);
    }
}

// Settles the size in pixels first, then draws up to three layers in order: the outline, the fill
// and the gradient over the fill's vertices.
void UiRenderer::DrawText(ImDrawList* list, const engine::UiDrawItem& item) {
    auto* text = static_cast<engine::Text*>(item.graphic);
    const std::string& s = text->text();
    Color color = item.color();
    if (s.empty() || color.a <= 0.0f) return;
    ImFont* font = _layer.UiFont(text->bold(), text->italic());
    if (!font) return;
    Rect box = item.rectTransform->screenRect();
    float unit = item.rectTransform->screenScale().y;  // pixels per canvas unit
    bool wrap = text->horizontalOverflow == engine::HorizontalWrapMode::Wrap;
    bool truncate = text->verticalOverflow == engine::VerticalWrapMode::Truncate;
    float spacing = text->lineSpacing > 0.0f ? text->lineSpacing : 1.0f;
    const char* begin = s.data();
    const char* end = s.data() + s.size();

    float size = static_cast<float>(text->fontSize) * unit;
    if (text->resizeTextForBestFit) {
        // The largest whole size within the limits at which the text fits its box.
        int lo = std::max(1, text->resizeTextMinSize), hi = std::max(lo, text->resizeTextMaxSize), best = lo;
        // A binary search, which relies on a smaller size fitting whenever a larger one does. From
        // 10 to 40 it tries 25, then 33 if that fits or 17 if not. When no size fits, best stays
        // at the minimum.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            float px = static_cast<float>(mid) * unit;
            float h = Layout(font, px, spacing, begin, end, wrap, box.width, _lines);
            bool fits = h <= box.height + 0.5f;
            // Height alone is not enough: without wrapping, a long line keeps its height and runs
            // out at the side.
            for (const Line& l : _lines) fits = fits && l.width <= box.width + 0.5f;
            if (fits) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = static_cast<float>(best) * unit;
    }
    if (size < 1.0f) return;
    // Measured with the largest glyphs above (their widths scale exactly), drawn with the nearest.
    font = _layer.UiFont(text->bold(), text->italic(), size);
    const auto anchor = static_cast<int32_t>(text->alignment);
    if (engine::Text::highContrast) {
        const engine::Text::Contrast contrast = engine::Text::ContrastFor(color);
        // The outline is the text drawn around itself, under it and outside the gradient's vertices.
        const float w = std::max(1.0f, size / 14.0f);
        const float offsets[8][2] = {{-w, 0}, {w, 0}, {0, -w}, {0, w}, {-w, -w}, {w, w}, {-w, w}, {w, -w}};
        for (const auto& o : offsets) {
            const Rect shifted(box.x + o[0], box.y + o[1], box.width, box.height);
            DrawString(list, font, size, begin, end, shifted, anchor, spacing, wrap, truncate, contrast.outline);
        }
        color = contrast.fill;
    }
    // Marks where the fill's vertices begin. Taken after the outline and before the fill, so that
    // the gradient recolours the fill alone.
    const int firstVertex = list->VtxBuffer.Size;
    DrawString(list, font, size, begin, end, box, anchor, spacing, wrap, truncate, color);
    if (text->vertexGradient.enabled) ApplyGradient(list, firstVertex, text->vertexGradient, color.a);
}

// Goes over the vertices twice: first for the extent of the whole text, then to colour each by its
// place in it. One ramp therefore runs across all lines instead of starting again on each.
void UiRenderer::ApplyGradient(ImDrawList* list, int firstVertex, const engine::VertexGradient& gradient,
                               float alpha) {
    const bool vertical = gradient.direction == engine::VertexGradient::Direction::Vertical;
    // The draw list counts y downwards; the ramp counts it up.
    auto coordinate = [vertical](const ImDrawVert& v) { return vertical ? -v.pos.y : v.pos.x; };
    float smallest = FLT_MAX, largest = -FLT_MAX;
    for (int i = firstVertex; i < list->VtxBuffer.Size; ++i) {
        smallest = std::min(smallest, coordinate(list->VtxBuffer[i]));
        largest = std::max(largest, coordinate(list->VtxBuffer[i]));
    }
    for (int i = firstVertex; i < list->VtxBuffer.Size; ++i) {
        ImDrawVert& v = list->VtxBuffer[i];
        Color c = gradient.At(coordinate(v), smallest, largest);
        // The gradient replaces the vertex colour, so the text's own alpha is multiplied back in;
        // without it a fading text would stay at the gradient's alpha.
        c.a *= alpha;
        v.col = ToImColor(c);
    }
}

// Runs after the item loop has popped its clip rectangles, so no item's clip cuts the list.
void UiRenderer::DrawDropdown(ImDrawList* list) {
    engine::Dropdown* dropdown = engine::Dropdown::Expanded();
    if (!dropdown) return;
    auto toIm = [this](float x, float y) { return ImVec2(x / _scale, (_height - y) / _scale); };
    Rect frame = dropdown->ListScreenRect();
    list->AddRectFilled(toIm(frame.xMin(), frame.yMax()), toIm(frame.xMax(), frame.yMin()),
                        ToImColor(dropdown->listColor));
    // One font, picked for the height of the first row, serves all rows.
    ImFont* font = _layer.UiFont(false, false, dropdown->ItemScreenRect(0).height * 0.55f);
    // ImGui's mouse is converted the other way, to pixels with y up, to be compared with the rows.
    Vector2 mouse(ImGui::GetIO().MousePos.x * _scale, _height - ImGui::GetIO().MousePos.y * _scale);
    for (size_t i = 0; i < dropdown->options.size(); ++i) {
        Rect row = dropdown->ItemScreenRect(static_cast<int32_t>(i));
        bool chosen = static_cast<int32_t>(i) == dropdown->value();
        bool hovered = row.Contains(mouse);
        if (chosen || hovered) {
            Color shade = dropdown->listColor * Color(0.85f, 0.85f, 0.9f, 1.0f);
            // Hovering wins over the chosen row's shade when a row is both.
            if (hovered) shade = dropdown->listColor * Color(0.75f, 0.8f, 0.95f, 1.0f);
            list->AddRectFilled(toIm(row.xMin(), row.yMax()), toIm(row.xMax(), row.yMin()), ToImColor(shade));
        }
        const std::string& label = dropdown->options[i].text;
        float padding = row.height * 0.2f;
        // A row 40 high leaves 8 at each side and takes text of 22 pixels. The width stops at 0 in
        // a row narrower than its padding.
        Rect box(row.x + padding, row.y, std::max(row.width - 2.0f * padding, 0.0f), row.height);
        // Wrapping and truncation are off, so a label stays on one line unless it holds a line
        // break, and a long one runs past the box.
        DrawString(list, font, row.height * 0.55f, label.data(), label.data() + label.size(), box,
                   static_cast<int32_t>(engine::TextAnchor::MiddleLeft), 1.0f, false, false, dropdown->itemTextColor);
    }
}

}  // namespace desktop
