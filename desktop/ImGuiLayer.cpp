#include "desktop/ImGuiLayer.h"

#include <filesystem>

#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "desktop/FramePhases.h"
#include "desktop/Window.h"

namespace desktop {

bool ImGuiLayer::Initialize(Window& window, std::string& error) {
    Shutdown();
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Settings files would land in the working folder; the layout is code's business.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window.handle(), window.glContext())) {
        error = "Dear ImGui could not attach to the window";
        ImGui::DestroyContext();
        return false;
    }
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        error = "Dear ImGui could not set up its OpenGL renderer";
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return false;
    }
    // Rasterise at the drawable's resolution so that text stays sharp on high-DPI screens.
    float scale = window.PixelScale();
    std::error_code ec;
    if (std::filesystem::exists(FONT_PATH, ec)) _font = io.Fonts->AddFontFromFileTTF(FONT_PATH, FONT_SIZE * scale);
    if (!_font) _font = io.Fonts->AddFontDefault();
    io.FontGlobalScale = 1.0f / scale;
    // Latin with its accents and the punctuation game texts use.
    static const ImWchar ranges[] = {0x0020, 0x017F, 0x2010, 0x2027, 0x20AC, 0x20AC, 0x2122, 0x2122, 0x2190, 0x2193, 0};
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    const char* paths[4] = {FONT_PATH, BOLD_FONT_PATH, ITALIC_FONT_PATH, BOLD_ITALIC_FONT_PATH};
    for (int i = 0; i < 4; ++i)
        if (std::filesystem::exists(paths[i], ec))
            // No screen sets italics today: they are baked at the largest size only.
            for (int size = i < 2 ? 0 : UI_FONT_SIZE_COUNT - 1; size < UI_FONT_SIZE_COUNT; ++size) {
                // Small glyphs are drawn at any fraction of a pixel and squeezed: baked finer and
                // filtered, a one-pixel stem keeps its ink wherever it lands.
                config.OversampleH = config.OversampleV = UI_FONT_SIZES[size] <= 18.0f ? 2 : 1;
                _uiFonts[size][i] = io.Fonts->AddFontFromFileTTF(paths[i], UI_FONT_SIZES[size], &config, ranges);
            }
    if (!UploadFontAtlas()) {
        error = "Dear ImGui could not upload its font atlas";
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return false;
    }
    _started = true;
    return true;
}

// The back end keeps the glyphs as RGBA, in the driver and in ImGui's own copies: with the game's
// large UI fonts that is some 20 MB. One channel is enough, the swizzle gives the back end's shader
// the white glyphs with coverage in alpha it expects, and nothing needs the pixels or font files
// again once the atlas is built.
bool ImGuiLayer::UploadFontAtlas() {
    ImGuiIO& io = ImGui::GetIO();
    if (!ImGui_ImplOpenGL3_CreateDeviceObjects()) return false;
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    if (!pixels) return false;
    GLint lastTexture = 0, lastAlignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &lastAlignment);
    glGenTextures(1, &_fontTexture);
    glBindTexture(GL_TEXTURE_2D, _fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, lastAlignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTexture));
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(_fontTexture)));
    io.Fonts->ClearTexData();
    io.Fonts->ClearInputData();
    return true;
}

ImFont* ImGuiLayer::UiFont(bool bold, bool italic, float pixels) const {
    int size = 0;
    while (size + 1 < UI_FONT_SIZE_COUNT && UI_FONT_SIZES[size] < pixels) ++size;
    ImFont* const* fonts = _uiFonts[size];
    int want = (bold ? 1 : 0) + (italic ? 2 : 0);
    if (fonts[want]) return fonts[want];
    if (ImFont* largest = _uiFonts[UI_FONT_SIZE_COUNT - 1][want]) return largest;
    if (bold && fonts[1]) return fonts[1];
    return fonts[0] ? fonts[0] : _font;
}

void ImGuiLayer::Shutdown() {
    if (!_started) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    if (_fontTexture) glDeleteTextures(1, &_fontTexture);
    _fontTexture = 0;
    _font = nullptr;
    for (auto& sizes : _uiFonts)
        for (ImFont*& f : sizes) f = nullptr;
    _started = false;
}

bool ImGuiLayer::ProcessEvent(const SDL_Event& event) {
    if (!_started) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            // ImGui updates the capture flags in NewFrame, so the answer reflects the last frame
            // drawn.
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

// Ids count up and are not reused, so removing one panel leaves the others' ids valid.
int ImGuiLayer::AddPanel(Panel panel) {
    int id = _nextId++;
    _panels.push_back(Entry{id, std::move(panel)});
    return id;
}

void ImGuiLayer::RemovePanel(int id) {
    for (size_t i = 0; i < _panels.size(); ++i)
        if (_panels[i].id == id) {
            _panels.erase(_panels.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void ImGuiLayer::Render() {
    _drawCalls = _triangles = 0;
    if (!_started) return;
    double start = FramePhases::Now();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    for (Entry& e : _panels) e.panel();
    ImGui::Render();
    const ImDrawData* data = ImGui::GetDrawData();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    for (int i = 0; data && i < data->CmdListsCount; ++i) {
        _drawCalls += data->CmdLists[i]->CmdBuffer.Size;
        _triangles += data->CmdLists[i]->IdxBuffer.Size / 3;
    }
    if (_phases) _phases->Add(FramePhases::UI, FramePhases::Now() - start);
}

}  // namespace desktop
