#pragma once

#include <string>

#include <SDL.h>

namespace desktop {

struct WindowSettings {
    std::string title = "Traffic Racer";
    // A PNG for the window's icon; none when empty or unreadable.
    std::string iconPath;
    // The X11 window class, which desktops match against the program's .desktop file.
    std::string windowClass = "traffic-racer";
    int width = 1280;  // window units (pixels unless the desktop scales)
    int height = 720;
    bool fullScreen = false;
    bool vsync = true;
    // Samples of the window's own framebuffer; 0 or below: none (the scene renderer
    // multisamples the 3D scene itself at the quality levels that ask for it).
    int msaaSamples = -1;
};

// The SDL window with its OpenGL 3.3 core context. High-DPI aware: the drawable (in pixels) may
// be larger than the window (in the desktop's units); the renderer and Screen use the drawable.
class Window {
public:
    Window() = default;
    ~Window() { Close(); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Why no window can be opened here ("" when a display seems to be there): no DISPLAY or
    // WAYLAND_DISPLAY in the environment.
    static std::string DisplayProblem();

    // False with the reason when SDL, the window or the context cannot be made.
    bool Open(const WindowSettings& settings, std::string& error);
    void Close();
    bool isOpen() const { return _window != nullptr; }
    // The last Open failed because SDL found no display to open a window on.
    bool displayMissing() const { return _displayMissing; }

    SDL_Window* handle() const { return _window; }
    SDL_GLContext glContext() const { return _context; }
    uint32_t id() const { return _window ? SDL_GetWindowID(_window) : 0; }

    void DrawableSize(int& width, int& height) const;
    void WindowSize(int& width, int& height) const;
    // Drawable pixels per window unit (1 on ordinary displays).
    float PixelScale() const;

    bool fullScreen() const;
    // Borderless full screen on the window's display, or back to the window.
    void SetFullScreen(bool on);
    void Resize(int width, int height);
    // 0 window (at width x height), 1 borderless full screen on the window's display, 2 full
    // screen with the display switched to the closest mode to width x height.
    void SetMode(int mode, int width, int height);
    bool vsync() const { return _vsync; }
    // False when the driver refuses; vsync() then tells what is in force.
    bool SetVsync(bool on);
    // Mesa's llvmpipe or softpipe: no graphics hardware, every pixel costs CPU time.
    bool softwareRenderer() const { return _software; }
    // The driver's name for the renderer (GL_RENDERER), as the context reported it on opening.
    const std::string& rendererName() const { return _rendererName; }
    int msaaSamples() const { return _samples; }

    void Swap() { SDL_GL_SwapWindow(_window); }

private:
    void SetIcon(const std::string& path);
    bool OpenWith(const WindowSettings& settings, int samples, std::string& error);

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    bool _sdlStarted = false;
    bool _displayMissing = false;
    bool _vsync = false;
    bool _software = false;
    std::string _rendererName;
    int _samples = 0;
};

}  // namespace desktop
