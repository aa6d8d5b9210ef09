#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/DesktopApp.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Color32.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "support/HeadlessFixture.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace desktoptest {

// A test window's settings: no vsync and no multisampling, so frames come at once and pixels
// read back exactly.
desktop::WindowSettings TestWindowSettings(const char* title, int width, int height);

// Pumps the app's events until the condition holds, or false once `seconds` of wall time have
// gone: the window system answers in its own time, and later on a loaded machine.
bool PumpUntil(desktop::DesktopApp& app, const std::function<bool()>& condition, double seconds = 60.0);

// Gives a new window the pointer and the input focus, and waits (for a while) until the window
// system has told SDL so: its answers then never arrive in the middle of a test.
void SettleWindow(desktop::DesktopApp& app);

// A small real window (under Xvfb when there is no display) with the renderer attached to the
// test's runtime; the scene's meshes, materials and textures are kept by the fixture.
class WindowTest : public testsupport::HeadlessTest {
protected:
    static constexpr int WIDTH = 96;
    static constexpr int HEIGHT = 64;

    void SetUp() override;
    void TearDown() override;

    desktop::DesktopApp& app() { return _app; }

    engine::Camera* MakeCamera(const engine::Vector3& position, const engine::Vector3& euler,
                               const engine::Color& clear = engine::Color(0, 0, 0));
    engine::Material* MakeMaterial(const char* shader, const engine::Color& color);
    engine::Texture2D* MakeTexture(int width, int height);
    // A square facing -z (towards a camera at the origin looking along +z), uv 0..1 from its
    // lower-left corner; `facingAway` winds it the other way round.
    engine::Mesh* MakeQuadMesh(float halfSize, bool facingAway = false,
                               const engine::Color& vertexColor = engine::Color::white());
    // A flat square facing up.
    engine::Mesh* MakeGroundMesh(float halfSize);
    // A unit box centred on its object.
    engine::Mesh* MakeBoxMesh();
    engine::GameObject* MakeRenderer(const char* name, engine::Mesh* mesh, engine::Material* material,
                                     const engine::Vector3& position);

    // Runs one frame (drawing it) and keeps the back buffer's pixels.
    void Draw();
    // A pixel of the last frame, x from the left and y from the bottom, as GL counts.
    engine::Color32 Pixel(int x, int y) const;
    // The pixel under a world point seen through the camera.
    engine::Color32 PixelAt(const engine::Camera& camera, const engine::Vector3& world) const;

private:
    desktop::DesktopApp _app;
    std::vector<uint8_t> _pixels;
    std::vector<std::unique_ptr<engine::Mesh>> _meshes;
    std::vector<std::unique_ptr<engine::Material>> _materials;
    std::vector<std::unique_ptr<engine::Texture2D>> _textures;
    bool _open = false;
};

// Colours compare in bytes with a tolerance.
::testing::AssertionResult Near(const engine::Color32& actual, const engine::Color& expected, int tolerance = 3);

}  // namespace desktoptest
