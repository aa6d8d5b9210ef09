#pragma once

#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/EngineSystem.h"

struct ImFont;

namespace desktop {

class FramePhases;

class Window;

// Dear ImGui on the window: the UI pass of step 6, drawn after the scene. Panels are callbacks
// that issue ImGui calls each frame (overlays, the inspector).
class ImGuiLayer final : public engine::EngineSystem {
public:
    static constexpr const char* FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* BOLD_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr const char* ITALIC_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
    static constexpr const char* BOLD_ITALIC_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";
    static constexpr float FONT_SIZE = 16.0f;  // window units
    // The game's UI text is drawn from glyphs baked at the nearest of these sizes at or above
    // the one wanted (pixels), so that no glyph is squeezed by more than about 1.7: squeezed
    // further, bilinear sampling skips thin stems and letters lose strokes.
    static constexpr float UI_FONT_SIZES[] = {8.0f, 12.0f, 18.0f, 28.0f, 48.0f};
    static constexpr int UI_FONT_SIZE_COUNT = 5;
    static constexpr float UI_FONT_SIZE = UI_FONT_SIZES[UI_FONT_SIZE_COUNT - 1];

    ImGuiLayer() = default;
    ~ImGuiLayer() override { Shutdown(); }
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    bool Initialize(Window& window, std::string& error);
    void Shutdown();
    // Feeds ImGui; true when ImGui wants the event for itself (typing into a field, a click on
    // a panel) and the game should not see it.
    bool ProcessEvent(const SDL_Event& event);
    void Render() override;
    int Order() const override { return 2000; }

    using Panel = std::function<void()>;
    // Panels are drawn in the order they were added; the id removes one again.
    int AddPanel(Panel panel);
    void RemovePanel(int id);
    // DejaVu Sans, or ImGui's own font when the file is missing.
    ImFont* font() const { return _font; }
    // The game UI's font in a style, baked for text of about `pixels`; styles whose file is
    // missing fall back to the regular one.
    ImFont* UiFont(bool bold, bool italic, float pixels = UI_FONT_SIZE) const;
    bool started() const { return _started; }
    // The time of each pass goes to the UI phase.
    void SetPhases(FramePhases* phases) { _phases = phases; }
    int lastDrawCalls() const { return _drawCalls; }
    int lastTriangles() const { return _triangles; }

private:
    bool UploadFontAtlas();

    struct Entry {
        int id;
        Panel panel;
    };
    std::vector<Entry> _panels;
    int _nextId = 1;
    ImFont* _font = nullptr;
    ImFont* _uiFonts[UI_FONT_SIZE_COUNT][4] = {};  // by size: regular, bold, italic, bold italic
    unsigned int _fontTexture = 0;
    bool _started = false;
    FramePhases* _phases = nullptr;
    int _drawCalls = 0;
    int _triangles = 0;
};

}  // namespace desktop
