/*
 * Opens one SDL window with an OpenGL 3.3 core context, then reports or changes its size,
 * full-screen state and swap interval. Open settles the sample count and passes to OpenWith, which
 * builds in a fixed order: SDL, GL attributes, window, context, version check, driver facts. A
 * failure once SDL has started goes through Close, which takes down just the parts that exist. The
 * size, full-screen and vsync methods check for a window first, so they can be called while it is
 * closed.
 */
#include "desktop/Window.h"

#include <cstdlib>

#include <epoxy/gl.h>
#include <stb_image.h>

namespace desktop {

// A variable that is set but empty counts as missing, hence the test of the first character as
// well as the pointer.
std::string Window::DisplayProblem() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 && *x11) || (wayland && *wayland)) return "";
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

void Window::SetIcon(const std::string& path) {
    if (path.empty()) return;
    int w = 0, h = 0, channels = 0;
    // The 4 makes stb_image expand the picture to RGBA whatever the file holds, which is what the
    // 32-bit format and the row length of w * 4 bytes rely on.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) return;
    // The surface borrows the pixels instead of copying them, so they may be freed only after the
    // surface is gone. SDL keeps its own copy of the icon.
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(_window, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(pixels);
}

bool Window::Open(const WindowSettings& settings, std::string& error) {
    // One window and context, as the driver gives them: asking for multisampling and then
    // finding a software rasteriser would mean making both again.
    return OpenWith(settings, settings.msaaSamples > 0 ? settings.msaaSamples : 0, error);
}

bool Window::OpenWith(const WindowSettings& settings, int msaa, std::string& error) {
    // Opening again replaces the earlier window; on a fresh object this does nothing.
    Close();
    _displayMissing = false;
    if (!settings.windowClass.empty()) {
        // SDL reads the class from its environment; one the user set stays.
        ::setenv("SDL_VIDEO_X11_WMCLASS", settings.windowClass.c_str(), 0);
        ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", settings.windowClass.c_str(), 0);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL could not start its video subsystem: ") + SDL_GetError();
        _displayMissing = true;
        return false;
    }
    _sdlStarted = true;

    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, msaa > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaa > 0 ? msaa : 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int w = settings.width > 0 ? settings.width : 1280;
    int h = settings.height > 0 ? settings.height : 720;
    _window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!_window && msaa > 0) {
        // No multisampled visual: a plain one still plays.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        _window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    }
    if (!_window) {
        // The message is taken before Close, whose own SDL calls could replace it.
        error = std::string("SDL could not open a window: ") + SDL_GetError();
        Close();
        return false;
    }
    SetIcon(settings.iconPath);
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        Close();
        return false;
    }
    // epoxy_gl_version and glGetString ask the current context, so this comes before both.
    SDL_GL_MakeCurrent(_window, _context);
    // The version is ten times the major number plus the minor: 3.3 reads as 33, and a 2.1 driver
    // gives 21, reported as "2.1".
    if (epoxy_gl_version() < 33) {
        error = "the OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + ", 3.3 is needed";
        Close();
        return false;
    }
    // Adaptive sync first, then plain; a virtual display has neither and the pacer takes over.
    _vsync = settings.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    int samples = 0;
    // The count is read back from the context because it can differ from the request: after the
    // fallback to a plain window, a request for 4 may end as 0.
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    _samples = samples;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    _rendererName = renderer ? renderer : "";
    const std::string& name = _rendererName;
    _software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                name.find("swrast") != std::string::npos;
    return true;
}

// Takes things down in the reverse order of their making: context, window, subsystems. Each member
// is cleared afterwards, so a second call, such as the destructor's after a failed Open, does
// nothing.
void Window::Close() {
    if (_context) SDL_GL_DeleteContext(_context);
    _context = nullptr;
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    if (_sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    _sdlStarted = false;
}

void Window::DrawableSize(int& width, int& height) const {
    width = height = 0;
    if (_window) SDL_GL_GetDrawableSize(_window, &width, &height);
}

void Window::WindowSize(int& width, int& height) const {
    width = height = 0;
    if (_window) SDL_GetWindowSize(_window, &width, &height);
}

// A 1280-unit window with a 2560-pixel drawable gives 2.0. A closed window reports zero sizes and
// gives 1.0, so callers can divide by the result.
float Window::PixelScale() const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    WindowSize(ww, wh);
    DrawableSize(dw, dh);
    return ww > 0 && dw > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
}

// SDL's borderless flag contains the SDL_WINDOW_FULLSCREEN bit, so this is true for both kinds of
// full screen.
bool Window::fullScreen() const { return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::SetFullScreen(bool on) {
    // Since fullScreen() covers both kinds, asking for full screen while the display mode is
    // switched leaves that mode alone.
    if (!_window || on == fullScreen()) return;
    SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Mode 2 without a positive width and height falls through to the windowed branch, as does a mode
// other than 1 or 2. Resize then ignores the unusable size, so the window keeps the one it has.
void Window::SetMode(int mode, int width, int height) {
    if (!_window) return;
    if (mode == 2 && width > 0 && height > 0) {
        // The zeros for format and refresh rate leave both to SDL; just the size is asked for.
        SDL_DisplayMode wanted{0, width, height, 0, nullptr};
        SDL_DisplayMode closest{};
        const int display = SDL_GetWindowDisplayIndex(_window);
        // The mode is set before the switch so that full screen starts in it. When no mode fits,
        // the switch goes ahead with the mode the window already has.
        if (display >= 0 && SDL_GetClosestDisplayMode(display, &wanted, &closest))
            SDL_SetWindowDisplayMode(_window, &closest);
        SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN);
        return;
    }
    if (mode == 1) {
        SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // Full screen is left first, because a full-screen window takes its size from the display and
    // not from Resize.
    SDL_SetWindowFullscreen(_window, 0);
    Resize(width, height);
}

bool Window::SetVsync(bool on) {
    if (!_window) return false;
    if (!on) {
        _vsync = false;
        return SDL_GL_SetSwapInterval(0) == 0;
    }
    // The second call runs only when the driver refuses adaptive sync (-1), so _vsync is true if
    // either one was accepted.
    _vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    return _vsync;
}

void Window::Resize(int width, int height) {
    if (_window && width > 0 && height > 0) SDL_SetWindowSize(_window, width, height);
}

}  // namespace desktop
