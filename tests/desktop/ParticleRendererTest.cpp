/*
 * Draws particle systems in a real window and compares pixels read back from the picture with
 * colours worked out by hand. A test builds systems with MakeSystem, gives them a material, calls
 * Emit to fill them, then Draw, and then reads a world position through PixelAt. Nothing is
 * emitted on its own, so the particle count reported for the last frame can be checked exactly.
 * Emit has to come before Draw, and the pixels describe the scene as it stood at the latest Draw.
 */
#include <gtest/gtest.h>

#include "desktop/WindowFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using desktoptest::Near;

namespace {

class ParticleRendererTest : public desktoptest::WindowTest {
protected:
    // A still system that holds `count` particles of `size` metres at its centre.
    ParticleSystem* MakeSystem(const Vector3& at, Material* material, const Color& color, float size = 1.0f) {
        // The system comes back empty; the caller decides how many particles it holds by calling
        // Emit.
        GameObject* go = Make("Particles");
        go->transform()->SetPosition(at);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->looping = false;
        ps->emissionEnabled = false;
        // With no shape and no speed a particle is born at the object's position and stays there,
        // so tests can aim at it.
        ps->shape.enabled = false;
        ps->startSpeed = 0.0f;
        // Long enough for one particle to live through the several draws of a test.
        ps->startLifetime = 100.0f;
        ps->startSize = size;
        ps->startColor = color;
        ps->material = material;
        return ps;
    }
    // A material with a plain white texture, so that a particle is a hard-edged square.
    Material* Solid(const char* shader, const Color& color) {
        Material* m = MakeMaterial(shader, color);
        // White leaves the product of colours unchanged, so the particle shows material colour
        // times its own.
        Texture2D* t = MakeTexture(1, 1);
        t->SetPixel(0, 0, Color::white());
        // Pixel writes reach the renderer at Apply, not before.
        t->Apply();
        m->SetMainTexture(t);
        return m;
    }
};

TEST_F(ParticleRendererTest, ParticlesAreQuadsFacingTheCameraFromEverySide) {
    Material* m = Solid("Particles", Color::white());
    ParticleSystem* ps = MakeSystem({0, 0, 0}, m, Color::red());
    ps->Emit(1);
    struct View {
        const char* what;
        Vector3 position, euler;
    };
    // Each camera stands 3 m off and looks at the origin: a yaw of -90 turns forward from +z to
    // -x, and a pitch of 90 turns it straight down.
    const View views[] = {
        {"from behind", {0, 0, -3}, {0, 0, 0}},
        {"from the side", {3, 0, 0}, {0, -90, 0}},
        {"from above", {0, 3, 0}, {90, 0, 0}},
    };
    Camera* camera = MakeCamera({0, 0, -3}, {0, 0, 0});
    for (const View& v : views) {
        SCOPED_TRACE(v.what);
        camera->transform()->SetPositionAndRotation(v.position, Quaternion::Euler(v.euler));
        Draw();
        EXPECT_TRUE(Near(PixelAt(*camera, {0, 0, 0}), Color::red()));
        // A metre wide: 0.4 m off the centre is still on it, 0.6 m is not.
        Vector3 right = camera->transform()->right();
        EXPECT_TRUE(Near(PixelAt(*camera, right * 0.4f), Color::red()));
        EXPECT_TRUE(Near(PixelAt(*camera, right * 0.6f), Color(0, 0, 0)));
    }
    // The count covers the last frame alone, so three draws of one particle still give 1.
    EXPECT_EQ(app().renderer().lastFrame().particles, 1);
}

TEST_F(ParticleRendererTest, ColourComesFromTextureMaterialAndParticleAndBlendsByShader) {
    Texture2D* t = MakeTexture(1, 1);
    t->SetPixel(0, 0, Color(1.0f, 1.0f, 0.5f));
    t->Apply();
    struct Case {
        const char* shader;
        Color particle;
        Color expected;  // over a grey background (0.5)
    };
    // Material times texture is (1, 0.5, 0.25). At alpha 0.5 blending gives red 0.5 * 1 + 0.5 *
    // 0.5 = 0.75, while adding gives 0.5 + 0.5 * 1 = 1.
    const Case cases[] = {
        {"Particles", Color(1, 1, 1, 1), Color(1.0f, 0.5f, 0.25f)},
        {"Particles", Color(1, 1, 1, 0.5f), Color(0.75f, 0.5f, 0.375f)},
        {"Particles/Additive", Color(1, 1, 1, 0.5f), Color(1.0f, 0.75f, 0.625f)},
    };
    // Over black, blending and adding would give the same colour; grey tells them apart.
    Camera* camera = MakeCamera({0, 0, -3}, {0, 0, 0}, Color(0.5f, 0.5f, 0.5f));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.shader << " alpha " << c.particle.a);
        Material* m = MakeMaterial(c.shader, Color(1.0f, 0.5f, 0.5f));
        m->SetMainTexture(t);
        ParticleSystem* ps = MakeSystem({0, 0, 0}, m, c.particle);
        ps->Emit(1);
        Draw();
        EXPECT_TRUE(Near(PixelAt(*camera, {0, 0, 0}), c.expected, 4));
        // A system left alive would show through the next case's particle at the same spot.
        runtime().DestroyImmediate(ps->gameObject());
    }
}

TEST_F(ParticleRendererTest, NearerSystemsCoverFartherOnesAndSolidGeometryHidesThem) {
    Camera* camera = MakeCamera({0, 0, -5}, {0, 0, 0});
    Material* m = Solid("Particles", Color::white());
    // Listed near first: drawing them far to near still leaves the near one on top.
    MakeSystem({0, 0, 0}, m, Color::green())->Emit(1);
    // Twice the size, so that it shows past the near one: the point at 0.8 lies at 0.8 / 7 = 0.114
    // from the axis, outside the near edge at 0.5 / 5 = 0.1.
    MakeSystem({0, 0, 2}, m, Color::blue(), 2.0f)->Emit(1);
    Draw();
    EXPECT_TRUE(Near(PixelAt(*camera, {0, 0, 0}), Color::green()));
    EXPECT_TRUE(Near(PixelAt(*camera, {0.8f, 0, 2}), Color::blue()));

    MakeRenderer("Wall", MakeQuadMesh(3.0f), MakeMaterial("Unlit", Color::white()), {0, 0, -1});
    Draw();
    EXPECT_TRUE(Near(PixelAt(*camera, {0, 0, 0}), Color::white())) << "behind a wall";
}

TEST_F(ParticleRendererTest, WithoutATextureParticlesAreSoftRoundSpots) {
    Camera* camera = MakeCamera({0, 0, -3}, {0, 0, 0});
    MakeSystem({0, 0, 0}, MakeMaterial("Particles", Color::white()), Color::white())->Emit(1);
    Draw();
    // The particle reaches 0.5 m from its centre, so 0.25 m is halfway out. The corner point at
    // (0.42, 0.42) is 0.59 m away: inside the square but outside the round spot.
    int centre = PixelAt(*camera, {0, 0, 0}).r, half = PixelAt(*camera, {0.25f, 0, 0}).r;
    EXPECT_GT(centre, 240);
    EXPECT_GT(half, 40);
    EXPECT_LT(half, centre - 40) << "fading outwards";
    EXPECT_LT(PixelAt(*camera, {0.42f, 0.42f, 0}).r, 8) << "the square's corner is clear";
}

TEST_F(ParticleRendererTest, SystemsWithoutParticlesOrOutsideTheCullingMaskDrawNothing) {
    Camera* camera = MakeCamera({0, 0, -3}, {0, 0, 0});
    Material* m = MakeMaterial("Particles", Color::white());
    ParticleSystem* empty = MakeSystem({0, 0, 0}, m, Color::red());
    (void)empty;
    Draw();
    EXPECT_EQ(app().renderer().lastFrame().particles, 0);
    ParticleSystem* hidden = MakeSystem({0, 0, 0}, m, Color::red());
    hidden->gameObject()->SetLayer(9);
    hidden->Emit(3);
    camera->cullingMask = ~(1u << 9);
    Draw();
    EXPECT_EQ(app().renderer().lastFrame().particles, 0);
    EXPECT_TRUE(Near(PixelAt(*camera, {0, 0, 0}), Color(0, 0, 0)));
    // The same three particles show up without another Emit, so the zero before came from the
    // mask.
    camera->cullingMask = ~0u;
    Draw();
    EXPECT_EQ(app().renderer().lastFrame().particles, 3);
}

TEST_F(ParticleRendererTest, FogFadesSmokeIntoTheFogAndAddedLightToNothing) {
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(FogMode::Linear);
    RenderSettings::SetFogStartDistance(0.0f);
    RenderSettings::SetFogEndDistance(20.0f);
    RenderSettings::SetFogColor(Color::blue());
    Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0});
    ParticleSystem* smoke = MakeSystem({-2, 0, 0}, Solid("Particles", Color::white()), Color::red());
    // An added glow must fade towards black: mixing in the blue fog colour would light up the
    // whole square, hence no blue in its expected value.
    ParticleSystem* glow = MakeSystem({2, 0, 0}, Solid("Particles/Additive", Color::white()), Color::red());
    smoke->Emit(1);
    glow->Emit(1);
    Draw();
    // Ten metres into twenty of fog: half the particle's own colour is left.
    EXPECT_TRUE(Near(PixelAt(*camera, {-2, 0, 0}), Color(0.5f, 0.0f, 0.5f), 5));
    EXPECT_TRUE(Near(PixelAt(*camera, {2, 0, 0}), Color(0.5f, 0.0f, 0.0f), 5));
}

}  // namespace
