/*
 * Opens a small real window for a test, builds simple scenes in it and reads the drawn pixels back
 * for comparison. SetUp opens the window, attaches it to the test's runtime and waits for pointer
 * and focus; TearDown detaches it and resets shared engine settings. In between, a test makes a
 * camera and objects, then calls Draw, which fills the pixel buffer that Pixel and PixelAt read.
 * Before the first Draw that buffer is empty and reads give transparent black. Meshes, materials
 * and textures are handed out as raw pointers and owned by the fixture.
 */
#include "desktop/WindowFixture.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "desktop/Screenshot.h"
#include "desktop/XvfbDisplay.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace desktoptest {

desktop::WindowSettings TestWindowSettings(const char* title, int width, int height) {
    desktop::WindowSettings settings;
    settings.title = title;
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    settings.msaaSamples = 0;
    return settings;
}

bool PumpUntil(desktop::DesktopApp& app, const std::function<bool()>& condition, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the clock, so one that already holds returns true without
    // pumping an event, even with zero seconds given.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        app.PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void SettleWindow(desktop::DesktopApp& app) {
    SDL_Window* window = app.window().handle();
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // The pointer may already rest where the window opened, and a move to where it is tells
    // nobody: it is moved by a pixel each time until SDL knows it is over the window. Without
    // a window manager nobody else hands out the focus either, and a request made before the
    // window is mapped is lost: it is asked for again until SDL, which applies a focus change
    // some time after the window system reports it, has it. A virtual display does not always
    // answer a process's later windows at all; then no answer is on its way to a test either.
    int nudge = 0;
    // A default time point is the clock's epoch, so more than 250 ms normally seem to have passed
    // and the first round asks at once.
    auto asked = std::chrono::steady_clock::time_point();
    PumpUntil(
        app,
        [window, w, h, &nudge, &asked] {
            const bool pointed = SDL_GetMouseFocus() == window;
            const bool focused = (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
            if (pointed && focused) return true;
            const auto now = std::chrono::steady_clock::now();
            if (now - asked > std::chrono::milliseconds(250)) {
                // With a width of 96 the pointer goes to x 48, 49, 48 and so on, so each request
                // is a real move.
                if (!pointed) SDL_WarpMouseInWindow(window, w / 2 + (nudge++ % 2), h / 2);
                if (!focused) SDL_SetWindowInputFocus(window);
                asked = now;
            }
            return false;
        },
        10.0);
}

void WindowTest::SetUp() {
    // Without a display this skips by returning from SetUp, so `_open` stays false; GoogleTest
    // still calls TearDown, which must then not detach.
    TR_REQUIRE_DISPLAY();
    RenderSettings::Reset();
    QualitySettings::SetQualityLevel(3);
    const desktop::WindowSettings settings = TestWindowSettings("window test", WIDTH, HEIGHT);
    std::string error;
    ASSERT_TRUE(_app.Open(settings, error)) << error;
    _open = true;
    _app.Attach(runtime());
    SettleWindow(_app);
    // Draw and Pixel count on exactly WIDTH by HEIGHT pixels; with a window of another size the
    // lookups would land in the wrong place.
    ASSERT_EQ(Screen::width(), WIDTH);
    ASSERT_EQ(Screen::height(), HEIGHT);
}

void WindowTest::TearDown() {
    if (_open) _app.Detach();
    RenderSettings::Reset();
    Application::ResetQuit();
    Screen::SetFullScreen(false);
}

Camera* WindowTest::MakeCamera(const Vector3& position, const Vector3& euler, const Color& clear) {
    GameObject* go = Make("Camera");
    go->transform()->SetPosition(position);
    go->transform()->SetEulerAngles(euler);
    auto* camera = go->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = clear;
    camera->fieldOfView = 60.0f;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 500.0f;
    return camera;
}

Material* WindowTest::MakeMaterial(const char* shader, const Color& color) {
    // The vector holds pointers, so growing it moves only those: materials handed out earlier stay
    // where they are. The reference `m` itself is good only until the next emplace_back.
    auto& m = _materials.emplace_back(std::make_unique<Material>("Test", shader));
    m->SetColor(color);
    return m.get();
}

Texture2D* WindowTest::MakeTexture(int width, int height) {
    return _textures.emplace_back(std::make_unique<Texture2D>(width, height, "Test")).get();
}

Mesh* WindowTest::MakeQuadMesh(float h, bool facingAway, const Color& vertexColor) {
    auto& m = _meshes.emplace_back(std::make_unique<Mesh>("Quad"));
    m->vertices = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->colors.assign(4, vertexColor);
    // Seen from -z, clockwise: lower-left, upper-left, upper-right, lower-right.
    if (facingAway) {
        m->normals.assign(4, Vector3(0, 0, 1));
        m->triangles = {0, 1, 2, 0, 2, 3};
    } else {
        m->normals.assign(4, Vector3(0, 0, -1));
        m->triangles = {0, 3, 2, 0, 2, 1};
    }
    m->RecalculateBounds();
    return m.get();
}

Mesh* WindowTest::MakeGroundMesh(float h) {
    auto& m = _meshes.emplace_back(std::make_unique<Mesh>("Ground"));
    m->vertices = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->normals.assign(4, Vector3::up());
    m->triangles = {0, 3, 2, 0, 2, 1};
    m->RecalculateBounds();
    return m.get();
}

Mesh* WindowTest::MakeBoxMesh() {
    auto& m = _meshes.emplace_back(std::make_unique<Mesh>("Box"));
    // Each face from outside: corners clockwise.
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        // The helper axis must not be parallel to the normal, or the cross product would be zero
        // and the face would collapse. For n = (1, 0, 0), u is (0, 1, 0), v is (0, 0, 1) and the
        // first corner is (0.5, -0.5, -0.5).
        Vector3 u = std::fabs(n.y) > 0.5f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        Vector3 v = Vector3::Cross(n, u);
        // Faces share no vertices, since a shared corner could not carry three normals: 24
        // vertices and 36 indices in all. The second face starts at base 4.
        auto base = static_cast<int32_t>(m->vertices.size());
        Vector3 c = n * 0.5f;
        for (const Vector3& corner :
             {c - u * 0.5f - v * 0.5f, c + u * 0.5f - v * 0.5f, c + u * 0.5f + v * 0.5f, c - u * 0.5f + v * 0.5f}) {
            m->vertices.push_back(corner);
            m->normals.push_back(n);
        }
        for (int i : {0, 1, 3, 1, 2, 3}) m->triangles.push_back(base + i);
    }
    m->RecalculateBounds();
    return m.get();
}

GameObject* WindowTest::MakeRenderer(const char* name, Mesh* mesh, Material* material, const Vector3& position) {
    GameObject* go = Make(name);
    go->transform()->SetPosition(position);
    go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return go;
}

void WindowTest::Draw() {
    Frames(1);
    // Reading comes before the swap, because GL leaves the back buffer undefined after it.
    desktop::Screenshot::ReadBackBuffer(WIDTH, HEIGHT, _pixels);
    // Keep the window system happy; the pixels are already read.
    _app.window().Swap();
}

Color32 WindowTest::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT || _pixels.empty()) return Color32(0, 0, 0, 0);
    // Three bytes a pixel, rows packed without padding from the bottom up: x 2, y 1 starts at byte
    // (96 + 2) * 3 = 294.
    const uint8_t* p = _pixels.data() + (static_cast<size_t>(y) * WIDTH + static_cast<size_t>(x)) * 3;
    return Color32(p[0], p[1], p[2], 255);
}

Color32 WindowTest::PixelAt(const Camera& camera, const Vector3& world) const {
    Vector3 s = camera.WorldToScreenPoint(world);
    // Rounded down rather than just cast: -0.4 becomes -1, which Pixel refuses, where a cast would
    // give column 0.
    return Pixel(static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
}

::testing::AssertionResult Near(const Color32& actual, const Color& expected, int tolerance) {
    // The expected colour is turned into bytes first; each channel may then differ by `tolerance`,
    // so with 3 a 128 accepts 125 to 131. Alpha is not compared.
    Color32 e = Color32::FromColor(expected);
    int dr = std::abs(actual.r - e.r), dg = std::abs(actual.g - e.g), db = std::abs(actual.b - e.b);
    if (dr <= tolerance && dg <= tolerance && db <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << ") is not within " << tolerance << " of (" << int(e.r) << ", " << int(e.g)
                                         << ", " << int(e.b) << ")";
}

}  // namespace desktoptest
