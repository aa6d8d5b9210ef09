#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/VertexGradient.h"

struct ImDrawList;
struct ImFont;

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace desktop {

class GpuTextureCache;
class ImGuiLayer;

// Draws the game's UI canvases through Dear ImGui's background draw list (under the tool
// windows): images as their fill geometry with the sprite's texture, texts laid out in their
// rects with DejaVu Sans at the canvas scale, and the open drop-down list on top. Runs inside the
// UI pass, once per frame; a steady UI allocates nothing.
class UiRenderer {
public:
    static constexpr uint32_t FOCUS_COLOR = 0xFF33D6FFu;  // ImGui's ABGR: amber
    UiRenderer(ImGuiLayer& layer, GpuTextureCache& textures) : _layer(layer), _textures(textures) {}

    // Screen pixels per ImGui unit (the drawable over the window).
    void Draw(float pixelScale);

    int lastItemCount() const { return _itemCount; }

    // One line of laid-out text: a range of the string and its width in pixels.
    struct Line {
        const char* begin;
        const char* end;
        float width;
    };
    // Breaks `text` into lines for a box `width` pixels wide (no wrapping when `wrap` is off) at
    // `size` pixels; lines end at '\n' too. Returns the height the lines take.
    static float Layout(ImFont* font, float size, float lineSpacing, const char* begin, const char* end, bool wrap,
                        float width, std::vector<Line>& lines);

private:
    void DrawImage(ImDrawList* list, const engine::UiDrawItem& item);
    void DrawText(ImDrawList* list, const engine::UiDrawItem& item);
    // Recolours the vertices the last text added, from firstVertex on.
    void ApplyGradient(ImDrawList* list, int firstVertex, const engine::VertexGradient& gradient, float alpha);
    void DrawDropdown(ImDrawList* list);
    // The keyboard and pad focus, as a bright frame around the focused widget or list row.
    void DrawFocus(ImDrawList* list);
    void DrawString(ImDrawList* list, ImFont* font, float size, const char* begin, const char* end, engine::Rect box,
                    int32_t anchor, float lineSpacing, bool wrap, bool truncate, const engine::Color& color);

    ImGuiLayer& _layer;
    GpuTextureCache& _textures;
    engine::UiDrawList _list;
    std::vector<Line> _lines;
    float _scale = 1.0f;
    float _height = 0.0f;
    int _itemCount = 0;
};

}  // namespace desktop
