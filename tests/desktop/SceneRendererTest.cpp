/*
 * Draws small scenes in a real window and reads pixels back to check what the renderer makes of
 * materials, textures, light, fog, depth, cameras, sky and shadows. A test typically builds
 * objects, calls Draw, and compares a pixel with a colour worked out by hand; others read the
 * renderer's own counters for uploads, warm-ups, linked programs and draw calls. Table-driven
 * tests destroy a row's objects before the next row, since whatever is left would show in its
 * picture. The render settings and the quality level are global, so tests that change the level
 * mostly set it back to 3.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "desktop/WindowFixture.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/AllocationCounter.h"

using namespace engine;
using desktoptest::Near;

namespace {

// The two frame counters that tell whether a camera was skipped: how many cameras were drawn, and
// how many draw calls they made.
struct FrameCountsView {
    int cameras;
    int drawCalls;
};

// Adds lighting helpers to the window fixture. Most scenes put the camera at the origin looking
// along +z and a quad straight ahead, so the centre pixel shows the surface under test.
class SceneRendererTest : public desktoptest::WindowTest {
protected:
    // The light shines along the object's forward: with angles of zero that is +z, from the
    // camera's side onto a quad that faces it.
    Light* MakeSun(const Vector3& euler, float intensity, const Color& color = Color::white()) {
        GameObject* go = Make("Sun");
        go->transform()->SetEulerAngles(euler);
        auto* light = go->AddComponent<Light>();
        light->intensity = intensity;
        light->color = color;
        return light;
    }
    // The same ambient colour from every direction at intensity 1, so a white surface without
    // direct light shows exactly c.
    void FlatAmbient(const Color& c) {
        RenderSettings::SetAmbientMode(AmbientMode::Flat);
        RenderSettings::SetAmbientLight(c);
        RenderSettings::SetAmbientIntensity(1.0f);
    }
    Color32 Centre() const { return Pixel(WIDTH / 2, HEIGHT / 2); }
};

TEST_F(SceneRendererTest, ColourIsMaterialTimesTextureTimesVertexColour) {
    struct Case {
        const char* what;
        Color material, texel, vertex;
    };
    // The channels multiply one by one. The last row gives (0.8 * 1 * 0.5, 0.5 * 0.5 * 1, 1 * 0.6
    // * 0.5) = (0.4, 0.25, 0.3).
    const Case cases[] = {
        {"all white", Color::white(), Color::white(), Color::white()},
        {"material colour", Color(0.5f, 1.0f, 0.25f), Color::white(), Color::white()},
        {"texture", Color::white(), Color(0.2f, 0.6f, 1.0f), Color::white()},
        {"vertex colour", Color::white(), Color::white(), Color(1.0f, 0.4f, 0.0f)},
        {"all three", Color(0.8f, 0.5f, 1.0f), Color(1.0f, 0.5f, 0.6f), Color(0.5f, 1.0f, 0.5f)},
    };
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Material* m = MakeMaterial("Unlit", c.material);
        Texture2D* t = MakeTexture(1, 1);
        t->SetPixel(0, 0, c.texel);
        t->Apply();
        m->SetMainTexture(t);
        GameObject* quad = MakeRenderer("Quad", MakeQuadMesh(1.0f, false, c.vertex), m, {0, 0, 3});
        Draw();
        EXPECT_TRUE(Near(Centre(), c.material * c.texel * c.vertex));
        // The same spot found by projecting the world point through the camera, which also checks
        // the helper that later tests lean on.
        EXPECT_TRUE(Near(PixelAt(*camera, {0, 0, 3}), c.material * c.texel * c.vertex));
        // Destroyed at once, so the next row's quad doesn't share its place with this one, and the
        // last Draw finds an empty scene.
        runtime().DestroyImmediate(quad);
    }
    Draw();
    EXPECT_TRUE(Near(Centre(), Color(0, 0, 0))) << "the camera clears to its background";
}

TEST_F(SceneRendererTest, TexturesStartAtTheBottomRowAndFollowOffsetAndScale) {
    // Lower-left red, lower-right green, upper-left blue, upper-right white.
    Texture2D* t = MakeTexture(2, 2);
    // Without filtering each sample is exactly one texel's colour and not a blend of neighbours.
    t->SetFilterMode(FilterMode::Point);
    t->SetPixel(0, 0, Color::red());
    t->SetPixel(1, 0, Color::green());
    t->SetPixel(0, 1, Color::blue());
    t->SetPixel(1, 1, Color::white());
    t->Apply();
    struct Case {
        const char* what;
        engine::Vector2 offset, scale;
        Color lowerLeft, upperRight;
    };
    // Texture coordinates run from 0 to 1 across the quad, so the sampled points at -0.6 and 0.6
    // are at 0.2 and 0.8. Offset by half across, they become 0.7 and 1.3, which wraps to 0.3:
    // green and blue. At scale 2 they become 0.4 and 1.6, which wraps to 0.6: red and white again.
    const Case cases[] = {
        {"as it is", {0, 0}, {1, 1}, Color::red(), Color::white()},
        {"offset by half across", {0.5f, 0}, {1, 1}, Color::green(), Color::blue()},
        {"offset by half up", {0, 0.5f}, {1, 1}, Color::blue(), Color::green()},
        {"half the texture", {0, 0}, {0.5f, 0.5f}, Color::red(), Color::red()},
        {"repeated twice", {0, 0}, {2, 2}, Color::red(), Color::white()},
    };
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    Material* m = MakeMaterial("Unlit", Color::white());
    m->SetMainTexture(t);
    MakeRenderer("Quad", MakeQuadMesh(1.0f), m, {0, 0, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The material and its quad stay the same through the rows, so each change has to reach
        // the next frame by itself.
        m->SetMainTextureOffset(c.offset);
        m->SetMainTextureScale(c.scale);
        Draw();
        EXPECT_TRUE(Near(PixelAt(*camera, {-0.6f, -0.6f, 3}), c.lowerLeft));
        EXPECT_TRUE(Near(PixelAt(*camera, {0.6f, 0.6f, 3}), c.upperRight));
    }
}

TEST_F(SceneRendererTest, LitSurfacesGetAmbientPlusLambertFromTheSun) {
    FlatAmbient(Color(0.2f, 0.2f, 0.2f));
    struct Case {
        const char* what;
        const char* shader;
        Vector3 sunEuler;  // the sun shines along its forward
        float expected;
    };
    // The sun adds 0.6 times the cosine of its angle to the surface: at 60 degrees 0.2 + 0.6 * 0.5
    // = 0.5. From behind, the cosine is negative and counts as 0, which leaves the ambient 0.2.
    const Case cases[] = {
        {"sun behind the camera", "Standard", {0, 0, 0}, 0.2f + 0.6f},
        {"sun at 60 degrees", "Standard", {0, 60, 0}, 0.2f + 0.6f * 0.5f},
        {"sun behind the surface", "Standard", {0, 180, 0}, 0.2f},
        {"vertex coloured shader is lit", "Vertex Colored", {0, 0, 0}, 0.2f + 0.6f},
        {"unlit ignores the light", "Unlit", {0, 180, 0}, 1.0f},
    };
    MakeCamera({0, 0, 0}, {0, 0, 0});
    Light* sun = MakeSun({0, 0, 0}, 0.6f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sun->transform()->SetEulerAngles(c.sunEuler);
        Material* m = MakeMaterial(c.shader, Color::white());
        // No gloss, so no highlight is added to the sum that is checked.
        m->SetFloat("_Glossiness", 0.0f);
        GameObject* quad = MakeRenderer("Quad", MakeQuadMesh(1.0f), m, {0, 0, 3});
        Draw();
        EXPECT_TRUE(Near(Centre(), Color(c.expected, c.expected, c.expected)));
        runtime().DestroyImmediate(quad);
    }
}

// There is no sun here, so the ambient colour alone reaches the white surface, and the pixel shows
// which of the three colours its normal picked.
TEST_F(SceneRendererTest, TrilightAmbientFollowsTheSurfaceFacing) {
    RenderSettings::SetAmbientMode(AmbientMode::Trilight);
    RenderSettings::SetAmbientSkyColor(Color(0.0f, 0.0f, 0.8f));
    RenderSettings::SetAmbientEquatorColor(Color(0.0f, 0.6f, 0.0f));
    RenderSettings::SetAmbientGroundColor(Color(0.4f, 0.0f, 0.0f));
    Material* m = MakeMaterial("Standard", Color::white());
    m->SetFloat("_Glossiness", 0.0f);
    // Facing the camera the normal is level: the equator colour. Seen from above, facing up: the sky's.
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    MakeRenderer("Wall", MakeQuadMesh(1.0f), m, {0, 0, 3});
    Draw();
    EXPECT_TRUE(Near(Centre(), Color(0.0f, 0.6f, 0.0f)));

    // Looks straight down from 10 m at a place 33 m away from the wall, so the ground alone lies
    // under the centre pixel.
    camera->transform()->SetPositionAndRotation({0, 10, -30}, Quaternion::Euler(90, 0, 0));
    MakeRenderer("Ground", MakeGroundMesh(2.0f), m, {0, 0, -30});
    Draw();
    EXPECT_TRUE(Near(Centre(), Color(0.0f, 0.0f, 0.8f)));
}

TEST_F(SceneRendererTest, FogBlendsDistantSurfacesIntoTheFogColour) {
    struct Case {
        const char* what;
        FogMode mode;
        float start, end, density;
        float clear;  // how much of the surface's own colour is left at 60 m
    };
    // At 60 m the first row leaves (110 - 60) / (110 - 10) = 0.5. The exponential rows have
    // density times distance = 0.6, which gives exp(-0.6), and exp(-0.6 * 0.6) when squared.
    const Case cases[] = {
        {"linear", FogMode::Linear, 10.0f, 110.0f, 0.0f, 0.5f},
        {"linear, beyond the end", FogMode::Linear, 0.0f, 40.0f, 0.0f, 0.0f},
        {"linear, before the start", FogMode::Linear, 80.0f, 200.0f, 0.0f, 1.0f},
        {"exponential", FogMode::Exponential, 0.0f, 0.0f, 0.01f, std::exp(-0.6f)},
        {"exponential squared", FogMode::ExponentialSquared, 0.0f, 0.0f, 0.01f, std::exp(-0.36f)},
    };
    MakeCamera({0, 0, 0}, {0, 0, 0});
    // Large enough to cover the centre at 60 m, and unlit, so fog is the only thing that changes
    // its red.
    MakeRenderer("Far", MakeQuadMesh(40.0f), MakeMaterial("Unlit", Color::red()), {0, 0, 60});
    const Color fog(0.0f, 0.2f, 1.0f);
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(fog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderSettings::SetFogMode(c.mode);
        RenderSettings::SetFogStartDistance(c.start);
        RenderSettings::SetFogEndDistance(c.end);
        RenderSettings::SetFogDensity(c.density);
        Draw();
        // Lerp starts at the fog: clear = 0 is all fog, clear = 1 the untouched red.
        EXPECT_TRUE(Near(Centre(), Color::Lerp(fog, Color::red(), c.clear)));
    }
    // The mode and density of the last row are still set, so the switch alone has to turn the fog
    // off.
    RenderSettings::SetFog(false);
    Draw();
    EXPECT_TRUE(Near(Centre(), Color::red())) << "no fog when it is off";
}

TEST_F(SceneRendererTest, TransparentSurfacesBlendBackToFrontWhateverTheirListingOrder) {
    MakeCamera({0, 0, 0}, {0, 0, 0});
    // Blue at half over black, then red at half over that.
    const Color expected(0.5f, 0.0f, 0.25f);
    // The wrong order would show too: red first and blue over it gives (0.25, 0, 0.5), not (0.5,
    // 0, 0.25).
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near one listed first" : "far one listed first");
        Material* red = MakeMaterial("Unlit/Transparent", Color(1, 0, 0, 0.5f));
        Material* blue = MakeMaterial("Unlit/Transparent", Color(0, 0, 1, 0.5f));
        GameObject* a = nullptr;
        GameObject* b = nullptr;
        // The two branches differ only in which object is made first, which sets the order the
        // renderer finds them in.
        if (nearFirst) {
            a = MakeRenderer("Near", MakeQuadMesh(1.0f), red, {0, 0, 2});
            b = MakeRenderer("Far", MakeQuadMesh(1.0f), blue, {0, 0, 4});
        } else {
            b = MakeRenderer("Far", MakeQuadMesh(1.0f), blue, {0, 0, 4});
            a = MakeRenderer("Near", MakeQuadMesh(1.0f), red, {0, 0, 2});
        }
        Draw();
        EXPECT_TRUE(Near(Centre(), expected));
        runtime().DestroyImmediate(a);
        runtime().DestroyImmediate(b);
    }
}

TEST_F(SceneRendererTest, OpaqueSurfacesHideWhatIsBehindThemAndTransparentOnesComeAfter) {
    MakeCamera({0, 0, 0}, {0, 0, 0});
    // Both orders are tried, since with just one the near quad might win merely by being drawn
    // last.
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near one listed first" : "far one listed first");
        GameObject* a = nullptr;
        GameObject* b = nullptr;
        if (nearFirst) a = MakeRenderer("Near", MakeQuadMesh(1.0f), MakeMaterial("Unlit", Color::green()), {0, 0, 2});
        b = MakeRenderer("Far", MakeQuadMesh(1.0f), MakeMaterial("Unlit", Color::red()), {0, 0, 4});
        if (!nearFirst) a = MakeRenderer("Near", MakeQuadMesh(1.0f), MakeMaterial("Unlit", Color::green()), {0, 0, 2});
        Draw();
        EXPECT_TRUE(Near(Centre(), Color::green()));
        runtime().DestroyImmediate(a);
        runtime().DestroyImmediate(b);
    }
    // A transparent surface behind an opaque one listed after it stays hidden.
    MakeRenderer("Glass", MakeQuadMesh(1.0f), MakeMaterial("Unlit/Transparent", Color(1, 0, 0, 0.5f)), {0, 0, 4});
    // The wall is made after the glass, yet the glass must not tint it: the glass lies farther
    // away and fails against the wall's depth.
    MakeRenderer("Wall", MakeQuadMesh(1.0f), MakeMaterial("Unlit", Color::green()), {0, 0, 2});
    Draw();
    EXPECT_TRUE(Near(Centre(), Color::green()));
}

TEST_F(SceneRendererTest, BackFacesAreCulledUnlessTheMaterialSaysOtherwise) {
    struct Case {
        const char* what;
        bool facingAway;
        float cull;  // < 0: not set
        bool drawn;
    };
    // Back faces are dropped by default, a _Cull of 0 draws both sides, and 1 drops the front
    // instead.
    const Case cases[] = {
        {"front face", false, -1.0f, true},
        {"back face", true, -1.0f, false},
        {"back face, culling off", true, 0.0f, true},
        {"front face, front culled", false, 1.0f, false},
        {"back face, front culled", true, 1.0f, true},
    };
    MakeCamera({0, 0, 0}, {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Material* m = MakeMaterial("Unlit", Color::yellow());
        // Left unset for the rows with a negative value, so these test the default rather than a
        // value written by hand.
        if (c.cull >= 0.0f) m->SetFloat("_Cull", c.cull);
        GameObject* quad = MakeRenderer("Quad", MakeQuadMesh(1.0f, c.facingAway), m, {0, 0, 3});
        Draw();
        EXPECT_TRUE(Near(Centre(), c.drawn ? Color::yellow() : Color(0, 0, 0)));
        runtime().DestroyImmediate(quad);
    }
}

// The renderer learns each shader the first time a frame meets it; one met late in the frame must
// not disturb what it already knows of the surfaces gathered before it.
TEST_F(SceneRendererTest, AShaderFirstMetLateInTheFrameLeavesEarlierSurfacesAsTheyAre) {
    MakeCamera({0, 0, 0}, {0, 0, 0});
    // Two-sided by its shader and seen from behind: drawn only while its kind is read right.
    MakeRenderer("Sprite", MakeQuadMesh(0.5f, true), MakeMaterial("Sprites/Default", Color::yellow()), {-1, 0, 3});
    // No other test here uses this shader name, so the renderer can't have learnt it already. It
    // still has to draw as a plain unlit surface.
    MakeRenderer("Late", MakeQuadMesh(0.5f), MakeMaterial("Unlit/MetLateInTheFrame", Color::green()), {1, 0, 3});
    Draw();
    EXPECT_TRUE(Near(Pixel(WIDTH / 4, HEIGHT / 2), Color::yellow()));
    EXPECT_TRUE(Near(Pixel(3 * WIDTH / 4, HEIGHT / 2), Color::green()));
}

TEST_F(SceneRendererTest, EveryQualityLevelDrawsTheSceneOverTheWholeWindow) {
    MakeCamera({0, 0, 0}, {0, 0, 0}, Color::blue());
    MakeRenderer("Quad", MakeQuadMesh(0.5f), MakeMaterial("Unlit", Color::yellow()), {0, 0, 3});
    // The count comes from the settings, so a level added later is drawn here as well.
    for (int level = 0; level < QualitySettings::levelCount(); ++level) {
        SCOPED_TRACE(::testing::Message() << "level " << level);
        QualitySettings::SetQualityLevel(level);
        Draw();
        // The tolerance is wider than usual, as some levels don't draw straight into the window at
        // its own size.
        EXPECT_TRUE(Near(Centre(), Color::yellow(), 8));
        // Points near two opposite corners show that a picture drawn smaller is stretched over the
        // whole window and doesn't fill just a part of it.
        EXPECT_TRUE(Near(Pixel(2, 2), Color::blue(), 8));
        EXPECT_TRUE(Near(Pixel(WIDTH - 3, HEIGHT - 3), Color::blue(), 8));
    }
    QualitySettings::SetQualityLevel(3);
}

// A warm-up happens on the first frame that uses a kind of framebuffer and isn't repeated when a
// level returns to that kind. The corners and the centre show that nothing of it stays in the
// picture.
TEST_F(SceneRendererTest, EveryKindOfFramebufferIsWarmedUpOnceAndTheWarmUpLeavesNoMark) {
    MakeCamera({0, 0, 0}, {0, 0, 0}, Color::blue());
    MakeRenderer("Quad", MakeQuadMesh(0.5f), MakeMaterial("Unlit", Color::yellow()), {0, 0, 3});
    struct Case {
        int level;
        int warmUps;  // so far
    };
    // Level 3 draws into the window, 0 and 1 into a smaller picture of their own, 5 multisampled.
    const Case cases[] = {{3, 1}, {3, 1}, {0, 2}, {1, 2}, {5, 3}, {3, 3}, {0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level);
        QualitySettings::SetQualityLevel(c.level);
        // Taken before the frame, so the check below runs just for the rows in which a warm-up
        // took place.
        const int before = app().renderer().warmUps();
        Draw();
        EXPECT_EQ(app().renderer().warmUps(), c.warmUps);
        if (app().renderer().warmUps() > before) {
            // Only what the frame itself drew counts.
            EXPECT_EQ(app().renderer().lastFrame().drawCalls, 1);
        }
        // The two left-hand corners, where the small quad in the middle never reaches.
        EXPECT_TRUE(Near(Pixel(0, 0), Color::blue(), 8));
        EXPECT_TRUE(Near(Pixel(0, HEIGHT - 1), Color::blue(), 8));
        EXPECT_TRUE(Near(Centre(), Color::yellow(), 8));
    }
    QualitySettings::SetQualityLevel(3);
}

// Each linked program costs a software rasteriser about a megabyte: a level keeps the few its
// plain, glossy and unlit surfaces take, and any other is built when a material first needs it.
TEST_F(SceneRendererTest, ALevelLinksTheProgramsItsSurfacesTakeAndAnAlphaTestedOneWhenFirstMet) {
    // Elsewhere the number of linked programs may differ, so the test is skipped and not failed.
    if (!app().window().softwareRenderer()) GTEST_SKIP() << "the counts are a software rasteriser's";
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0}, Color::blue());
    MakeRenderer("Plain", MakeQuadMesh(0.5f), MakeMaterial("Unlit", Color::yellow()), {-1.2f, 0, 4});
    Draw();
    // Unlit, plain (per vertex) and glossy (per pixel).
    EXPECT_EQ(app().renderer().surfacePrograms(), 3);

    // Left half opaque red, right half almost clear: alpha testing drops the right half.
    Texture2D* t = MakeTexture(2, 1);
    // Keeps the edge between the two alphas sharp; blended texels would move the cut away from the
    // middle.
    t->SetFilterMode(FilterMode::Point);
    t->SetPixel(0, 0, Color::red());
    t->SetPixel(1, 0, Color(1, 0, 0, 0.2f));
    t->Apply();
    Material* cutout = MakeMaterial("Unlit", Color::white());
    cutout->SetMainTexture(t);
    // The left texel's alpha of 1 is above the threshold and is kept, while the right one's 0.2 is
    // below it and is dropped.
    cutout->SetFloat("_Cutoff", 0.5f);
    MakeRenderer("Cutout", MakeQuadMesh(1.0f), cutout, {1.2f, 0, 4});
    struct Case {
        int level;
        int programs;  // besides the alpha-tested one
    };
    // 0 has no per-pixel specular light, 5 none per vertex; 0 and 1 light plain surfaces without
    // specular, a program that any level may use and so none drops.
    const Case cases[] = {{3, 3}, {0, 3}, {1, 3}, {5, 3}, {3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level);
        QualitySettings::SetQualityLevel(c.level);
        Draw();
        // The extra one is the alpha-tested program, which stays through every change of level.
        // Back at level 3 the count is 4 + 1, because the plain program without specular that
        // levels 0 and 1 needed has been kept.
        EXPECT_EQ(app().renderer().surfacePrograms(), c.programs + 1);
        // The cutout is centred on x = 1.2, so 0.7 lies in the middle of its kept half and 1.7 in
        // the middle of its dropped half, where the blue background shows.
        EXPECT_TRUE(Near(PixelAt(*camera, {0.7f, 0, 4}), Color::red(), 8));
        EXPECT_TRUE(Near(PixelAt(*camera, {1.7f, 0, 4}), Color::blue(), 8));
        EXPECT_TRUE(Near(PixelAt(*camera, {-1.2f, 0, 4}), Color::yellow(), 8));
    }
    QualitySettings::SetQualityLevel(3);
}

TEST_F(SceneRendererTest, AMirroringScaleKeepsTheVisibleSideVisible) {
    MakeCamera({0, 0, 0}, {0, 0, 0});
    GameObject* box = MakeRenderer("Box", MakeBoxMesh(), MakeMaterial("Unlit", Color::green()), {0, 0, 4});
    // An odd number of negative factors mirrors the box and reverses the winding of its triangles,
    // as in the second and fourth scales. The third has two, which amounts to a rotation and
    // leaves the winding alone.
    for (const Vector3& scale : {Vector3(1, 1, 1), Vector3(-1, 1, 1), Vector3(1, -1, -1), Vector3(2, 1, -1)}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale.x << " " << scale.y << " " << scale.z);
        box->transform()->SetLocalScale(scale);
        Draw();
        EXPECT_TRUE(Near(Centre(), Color::green()));
    }
}

TEST_F(SceneRendererTest, MeshesAndTexturesUploadOnceAndAgainAfterEachChange) {
    MakeCamera({0, 0, 0}, {0, 0, 0});
    Mesh* mesh = MakeQuadMesh(1.0f);
    Texture2D* texture = MakeTexture(1, 1);
    texture->SetPixel(0, 0, Color::white());
    texture->Apply();
    Material* m = MakeMaterial("Unlit", Color::white());
    m->SetMainTexture(texture);
    MakeRenderer("Quad", mesh, m, {0, 0, 3});
    desktop::SceneRenderer& r = app().renderer();
    // Several frames with nothing changed, so that a copy sent up again each frame would show in
    // the counts.
    for (int i = 0; i < 3; ++i) Draw();
    EXPECT_EQ(r.meshes().uploadCount(), 1u);
    EXPECT_EQ(r.textures().uploadCount(), 1u);
    EXPECT_TRUE(Near(Centre(), Color::white()));

    mesh->colors.assign(4, Color(0.0f, 1.0f, 1.0f));
    // Writing to the vertex colours isn't noticed by itself; this call is what makes the next
    // frame upload the mesh again.
    mesh->MarkChanged();
    Draw();
    // A second frame shows that the change is taken once and not repeated.
    Draw();
    EXPECT_EQ(r.meshes().uploadCount(), 2u);
    EXPECT_TRUE(Near(Centre(), Color(0.0f, 1.0f, 1.0f)));

    texture->SetPixel(0, 0, Color(0.5f, 0.5f, 0.5f));
    Draw();
    EXPECT_EQ(r.textures().uploadCount(), 1u) << "pixel writes wait for Apply";
    EXPECT_TRUE(Near(Centre(), Color(0.0f, 1.0f, 1.0f)));
    texture->Apply();
    Draw();
    EXPECT_EQ(r.textures().uploadCount(), 2u);
    // The mesh is cyan by now, so half-grey texels give (0, 1, 1) * 0.5 = (0, 0.5, 0.5).
    EXPECT_TRUE(Near(Centre(), Color(0.0f, 0.5f, 0.5f)));

    // A replaced texture of another size goes up whole.
    texture->Reinitialize(4, 4);
    texture->Fill(Color32(255, 0, 0, 255));
    texture->Apply();
    Draw();
    // Red texels times cyan vertices leave nothing in any channel, so black proves that the new
    // contents arrived.
    EXPECT_TRUE(Near(Centre(), Color(0.0f, 0.0f, 0.0f)));
}

TEST_F(SceneRendererTest, CopiesOfDestroyedMeshesAreFreedAndBrokenMeshesAreSkipped) {
    MakeCamera({0, 0, 0}, {0, 0, 0});
    // Owned by the test, unlike the meshes from the helpers, so that it can be destroyed halfway
    // through.
    auto temporary = std::make_unique<Mesh>("Temporary");
    temporary->vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    temporary->triangles = {0, 1, 2};
    GameObject* a = MakeRenderer("A", temporary.get(), MakeMaterial("Unlit", Color::white()), {0, 0, 3});
    MakeRenderer("B", MakeQuadMesh(1.0f), MakeMaterial("Unlit", Color::white()), {0, 0, 5});
    Draw();
    EXPECT_EQ(app().renderer().meshes().liveCount(), 2u);
    // The object goes first, because it still refers to the mesh that is destroyed next.
    runtime().DestroyImmediate(a);
    temporary.reset();
    Draw();
    // The copy of the destroyed mesh is let go by the time the next frame has been drawn, which
    // leaves that of B.
    EXPECT_EQ(app().renderer().meshes().liveCount(), 1u);

    Mesh* broken = MakeQuadMesh(1.0f);
    // The quad has four vertices, numbered 0 to 3, so index 7 points outside them.
    broken->triangles = {0, 1, 7};
    broken->MarkChanged();
    // Nearer than the white quad B, so if it were drawn its red would hide the white at the
    // centre.
    MakeRenderer("Broken", broken, MakeMaterial("Unlit", Color::red()), {0, 0, 2});
    Draw();
    EXPECT_TRUE(Near(Centre(), Color::white())) << "the broken mesh is not drawn";
    EXPECT_TRUE(log().ContainsSubstring(LogLevel::Warning, "Mesh \"Quad\" is not drawn"));
}

TEST_F(SceneRendererTest, CamerasDrawFromTheLowestDepthUpIntoTheirOwnRects) {
    // The result has to come from the depths alone, so the cameras are made in both orders.
    for (bool overlayListedFirst : {true, false}) {
        SCOPED_TRACE(overlayListedFirst ? "overlay listed first" : "overlay listed last");
        Camera* overlay = nullptr;
        if (overlayListedFirst) overlay = MakeCamera({0, 0, 0}, {0, 0, 0}, Color::blue());
        Camera* main = MakeCamera({0, 0, 0}, {0, 0, 0}, Color::red());
        if (!overlayListedFirst) overlay = MakeCamera({0, 0, 0}, {0, 0, 0}, Color::blue());
        overlay->depth = 1.0f;
        // Fractions of the window as x, y, width and height: the right half at full height. The
        // red camera keeps the whole window and would cover the blue if it were drawn last.
        overlay->rect = Rect(0.5f, 0.0f, 0.5f, 1.0f);
        main->depth = 0.0f;
        Draw();
        EXPECT_TRUE(Near(Pixel(WIDTH / 4, HEIGHT / 2), Color::red()));
        EXPECT_TRUE(Near(Pixel(WIDTH * 3 / 4, HEIGHT / 2), Color::blue()));
        runtime().DestroyImmediate(overlay->gameObject());
        runtime().DestroyImmediate(main->gameObject());
    }
}

// A camera under a later one that clears its whole picture (the garage's under a race) is not
// drawn at all; one that shows anywhere still is.
TEST_F(SceneRendererTest, ACameraWhosePictureALaterCameraCoversWholeIsNotDrawn) {
    struct Case {
        const char* what;
        CameraClearFlags laterClears;
        Rect laterRect;
        bool laterHasTransform;
        bool earlierDrawn;
    };
    // A camera can be left out only if a later one clears colour over the full rect. Clearing
    // depth or nothing lets the earlier picture through, and half a rect leaves the other half
    // showing.
    const Case cases[] = {
        {"a later solid colour over all of it", CameraClearFlags::SolidColor, Rect(0, 0, 1, 1), true, false},
        {"a later sky over all of it", CameraClearFlags::Skybox, Rect(0, 0, 1, 1), true, false},
        {"a later camera that clears depth only", CameraClearFlags::Depth, Rect(0, 0, 1, 1), true, true},
        {"a later camera that clears nothing", CameraClearFlags::Nothing, Rect(0, 0, 1, 1), true, true},
        {"a later camera over half of it", CameraClearFlags::SolidColor, Rect(0.5f, 0, 0.5f, 1), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera* earlier = MakeCamera({0, 0, 0}, {0, 0, 0}, Color::red());
        earlier->depth = -1.0f;
        // The quad is on layer 9, which this camera alone shows. The later one has an empty mask,
        // so a draw call in the count can come only from the earlier camera.
        earlier->cullingMask = 1u << 9;
        GameObject* quad = MakeRenderer("Quad", MakeQuadMesh(4.0f), MakeMaterial("Unlit", Color::green()), {0, 0, 3});
        quad->SetLayer(9);
        Camera* later = MakeCamera({0, 0, 0}, {0, 0, 0}, Color::blue());
        later->clearFlags = c.laterClears;
        later->rect = c.laterRect;
        later->cullingMask = 0;
        Draw();
        const FrameCountsView counts{app().renderer().lastFrame().cameras, app().renderer().lastFrame().drawCalls};
        // The later camera is drawn in every row, so the count is 2 or 1, never 0.
        EXPECT_EQ(counts.cameras, c.earlierDrawn ? 2 : 1);
        EXPECT_EQ(counts.drawCalls, c.earlierDrawn ? 1 : 0);
        // Whatever was skipped would not have shown: the left half is the later camera's where it covers.
        const bool laterCoversLeft = c.laterRect.x == 0.0f &&
                                     (c.laterClears == CameraClearFlags::SolidColor || c.laterClears == CameraClearFlags::Skybox);
        // The sky row is left out, since this test doesn't say what colour its sky has.
        if (laterCoversLeft && c.laterClears == CameraClearFlags::SolidColor) {
            EXPECT_TRUE(Near(Pixel(WIDTH / 4, HEIGHT / 2), Color::blue()));
        }
        // The earlier camera's green quad is large enough to reach the left quarter, where it must
        // still be seen.
        if (!laterCoversLeft) {
            EXPECT_TRUE(Near(Pixel(WIDTH / 4, HEIGHT / 2), Color::green()));
        }
        runtime().DestroyImmediate(quad);
        runtime().DestroyImmediate(earlier->gameObject());
        runtime().DestroyImmediate(later->gameObject());
    }
}

// Each camera's pass gives the programs its own view, and each surface its own material, though
// a program keeps what it was last given.
TEST_F(SceneRendererTest, EachCameraDrawsWithItsOwnViewAndEachSurfaceWithItsOwnMaterial) {
    // The two cameras share the window half and half and use the same shader, so a view or colour
    // left over from the first pass would show in the second.
    Camera* left = MakeCamera({0, 0, 0}, {0, 0, 0}, Color::blue());
    left->rect = Rect(0.0f, 0.0f, 0.5f, 1.0f);
    Camera* right = MakeCamera({0, 0, 0}, {0, 0, 0}, Color::blue());
    right->rect = Rect(0.5f, 0.0f, 0.5f, 1.0f);
    right->depth = 1.0f;
    Material* green = MakeMaterial("Unlit", Color::green());
    Material* red = MakeMaterial("Unlit", Color::red());
    MakeRenderer("Near", MakeQuadMesh(0.5f), green, {0, 0, 3});
    MakeRenderer("Far", MakeQuadMesh(0.5f), red, {0, 0, 6});
    // Stands 20 m to the side, where just the right camera's first position looks at it.
    MakeRenderer("Aside", MakeQuadMesh(0.5f), red, {20, 0, 3});
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame == 0 ? "first frame" : "next frame");
        // On the first frame the right camera faces the red quad off to the side. On the next it
        // stands at the origin like the left one and must see the near green quad, though nothing
        // else has changed.
        right->transform()->SetPosition({frame == 0 ? 20.0f : 0.0f, 0, 0});
        Draw();
        EXPECT_TRUE(Near(Pixel(WIDTH / 4, HEIGHT / 2), Color::green()));
        EXPECT_TRUE(Near(Pixel(WIDTH * 3 / 4, HEIGHT / 2), frame == 0 ? Color::red() : Color::green()));
    }
    // The material object is the same and has already been drawn, so a renderer that compared the
    // object alone would keep the old green.
    green->SetColor(Color::white());
    Draw();
    EXPECT_TRUE(Near(Pixel(WIDTH / 4, HEIGHT / 2), Color::white())) << "a changed material is given again";
}

TEST_F(SceneRendererTest, CullingMaskLeavesOutLayersTheCameraDoesNotShow) {
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    GameObject* quad = MakeRenderer("Quad", MakeQuadMesh(1.0f), MakeMaterial("Unlit", Color::green()), {0, 0, 3});
    quad->SetLayer(8);
    // Every layer except 8, so the quad vanishes; the mask below is the reverse and brings it
    // back.
    camera->cullingMask = ~(1u << 8);
    Draw();
    EXPECT_TRUE(Near(Centre(), Color(0, 0, 0)));
    camera->cullingMask = 1u << 8;
    Draw();
    EXPECT_TRUE(Near(Centre(), Color::green()));
}

TEST_F(SceneRendererTest, TheSkyFillsWhatNothingCoversWithItsGradientAndTurnsAboutTheUpAxis) {
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    camera->clearFlags = CameraClearFlags::Skybox;
    // A wide view takes the top and bottom rows well away from the horizon, where the sky and
    // ground colours outweigh the green.
    camera->fieldOfView = 90.0f;
    Material sky("Sky", "Skybox");
    sky.SetColor(Material::SKY_TOP_ID, Color(0, 0, 1));
    sky.SetColor(Material::SKY_HORIZON_ID, Color(0, 1, 0));
    sky.SetColor(Material::SKY_BOTTOM_ID, Color(1, 0, 0));
    // Without clouds the picture is the gradient alone, which the colour checks below need.
    sky.SetFloat("_Clouds", 0.0f);
    RenderSettings::SetSkybox(&sky);
    Draw();
    // Pixel rows count from the bottom, so HEIGHT - 1 is the top row.
    Color32 top = Pixel(WIDTH / 2, HEIGHT - 1), middle = Centre(), bottom = Pixel(WIDTH / 2, 0);
    EXPECT_GT(top.b, top.g);
    EXPECT_LT(top.r, 20);
    // Straight ahead is the horizon, the gradient's steepest part.
    EXPECT_GT(middle.g, 200);
    EXPECT_LT(middle.r, 60);
    EXPECT_LT(middle.b, 60);
    EXPECT_GT(bottom.r, bottom.g);
    EXPECT_LT(bottom.b, 20);

    // Exposure scales the whole sky.
    sky.SetFloat(Material::EXPOSURE_ID, 0.5f);
    Draw();
    // Half the exposure gives half the green; 3 allows for rounding.
    EXPECT_NEAR(Centre().g, middle.g / 2, 3);
    sky.SetFloat(Material::EXPOSURE_ID, 1.0f);

    // Turning the sky moves its clouds but leaves the ground below the horizon as it was.
    sky.SetFloat("_Clouds", 0.9f);
    sky.SetFloat(Material::ROTATION_ID, 0.0f);
    Draw();
    // Stored row by row, so pixel (x, y) is found again at y * WIDTH + x.
    std::vector<Color32> before;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) before.push_back(Pixel(x, y));
    sky.SetFloat(Material::ROTATION_ID, 70.0f);
    Draw();
    int changedAbove = 0, changedBelow = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            bool changed = !(before[static_cast<size_t>(y) * WIDTH + x] == Pixel(x, y));
            // A few rows around the horizon are left out on both sides, where sky and ground meet
            // and a change would say nothing about either.
            if (y > HEIGHT / 2 + 8) changedAbove += changed ? 1 : 0;
            if (y < HEIGHT / 2 - 1) changedBelow += changed ? 1 : 0;
        }
    // The changed pixels must add up to more than four full rows, while below the horizon not one
    // may differ.
    EXPECT_GT(changedAbove, WIDTH * 4);
    EXPECT_EQ(changedBelow, 0);

    // Geometry stays in front of the sky.
    MakeRenderer("Wall", MakeQuadMesh(0.5f), MakeMaterial("Unlit", Color::white()), {0, 0, 3});
    Draw();
    EXPECT_TRUE(Near(Centre(), Color::white()));
    // The sky material is a local object, so the global pointer to it is cleared before it goes
    // out of scope.
    RenderSettings::SetSkybox(nullptr);
}

TEST_F(SceneRendererTest, BlobShadowsDarkenTheGroundUnderCompactObjectsWithoutStacking) {
    struct Case {
        const char* what;
        int casters;
        ShadowCastingMode mode;
        Vector3 size;
        int quality;
        Color centre;       // under the caster's middle, seen from above
        bool besideDarker;  // the ground just beside the caster lies in its shadow
    };
    // A shadow leaves 0.45 of the ground's white. Two shadows that stacked would leave 0.45 *
    // 0.45, about 0.2, so the row with two casters fails if they do.
    const Color shadowed(0.45f, 0.45f, 0.45f), ground = Color::white(), box = Color::red();
    // With ShadowsOnly the caster itself is unseen and the centre shows the ground beneath it;
    // with On or Off the red top of the box is in the way, and just the ground beside it can tell
    // whether there is a shadow.
    const Case cases[] = {
        {"shadow only", 1, ShadowCastingMode::ShadowsOnly, {1, 1, 1}, 3, shadowed, true},
        {"two casters in one place", 2, ShadowCastingMode::ShadowsOnly, {1, 1, 1}, 3, shadowed, true},
        {"shadows on", 1, ShadowCastingMode::On, {1, 1, 1}, 3, box, true},
        {"shadows off", 1, ShadowCastingMode::Off, {1, 1, 1}, 3, box, false},
        {"too large to be a vehicle", 1, ShadowCastingMode::ShadowsOnly, {30, 1, 30}, 3, ground, false},
        {"flat as a road", 1, ShadowCastingMode::ShadowsOnly, {2, 0.05f, 2}, 3, ground, false},
        {"lowest quality", 1, ShadowCastingMode::ShadowsOnly, {1, 1, 1}, 0, ground, false},
    };
    Camera* camera = MakeCamera({0, 10, 0}, {90, 0, 0});
    // Straight down, so the shadow lies directly beneath the caster.
    MakeSun({90, 0, 0}, 0.5f);
    // The ground is kept from casting, so any darkening comes from the boxes.
    MakeRenderer("Ground", MakeGroundMesh(20.0f), MakeMaterial("Unlit", ground), {0, 0, 0})
        ->GetComponent<MeshRenderer>()
        ->shadowCastingMode = ShadowCastingMode::Off;
    Mesh* mesh = MakeBoxMesh();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QualitySettings::SetQualityLevel(c.quality);
        std::vector<GameObject*> casters;
        for (int i = 0; i < c.casters; ++i) {
            // Raised by half its height so that it rests on the ground: 0.5 for the unit box,
            // 0.025 for the flat one.
            GameObject* go = MakeRenderer("Caster", mesh, MakeMaterial("Unlit", box), {0, c.size.y * 0.5f, 0});
            go->transform()->SetLocalScale(c.size);
            go->GetComponent<MeshRenderer>()->shadowCastingMode = c.mode;
            casters.push_back(go);
        }
        Draw();
        EXPECT_TRUE(Near(Centre(), c.centre, 4));
        // Just beside the unit box, on the ground.
        Color32 beside = PixelAt(*camera, {0.6f, 0.0f, 0.0f});
        // The box ends at 0.5, so 0.6 is on open ground. Bare ground reads 255; anything under 245
        // counts as shadow, since its edge may be faint.
        if (c.besideDarker) {
            EXPECT_LT(beside.r, 245);
        } else {
            EXPECT_TRUE(Near(beside, ground, 1));
        }
        for (GameObject* go : casters) runtime().DestroyImmediate(go);
    }
}

// Puts sky, fog, lit, coloured, transparent, particle and canvas drawing into one scene, lets it
// settle, and then counts the allocations of ten more frames.
TEST_F(SceneRendererTest, ASteadyFrameAllocatesNothing) {
    Camera* camera = MakeCamera({0, 3, -5}, {10, 0, 0});
    camera->clearFlags = CameraClearFlags::Skybox;
    Material sky("Sky", "Skybox");
    RenderSettings::SetSkybox(&sky);
    RenderSettings::SetFog(true);
    MakeSun({50, 30, 0}, 1.0f);
    Texture2D* t = MakeTexture(8, 8);
    t->Fill(Color32(200, 180, 160, 255));
    t->Apply();
    Material* lit = MakeMaterial("Standard", Color::white());
    lit->SetMainTexture(t);
    MakeRenderer("Ground", MakeGroundMesh(50.0f), lit, {0, 0, 0});
    for (int i = 0; i < 6; ++i) {
        MakeRenderer("Box", MakeBoxMesh(), MakeMaterial("Vertex Colored", Color::red()), {i * 2.0f - 5.0f, 0.5f, 5});
        MakeRenderer("Glass", MakeQuadMesh(0.5f), MakeMaterial("Transparent", Color(0, 0, 1, 0.4f)),
                     {i * 2.0f - 5.0f, 1.5f, 3});
    }
    // Smoke that keeps coming, and a canvas with a picture and a line of text.
    GameObject* smoke = Make("Smoke");
    auto* ps = smoke->AddComponent<ParticleSystem>();
    // At 200 a second and a life of half a second, about 100 particles are alive once the smoke
    // has settled.
    ps->rateOverTime = 200.0f;
    ps->startLifetime = 0.5f;
    ps->material = MakeMaterial("Particles", Color(0.8f, 0.8f, 0.8f, 0.5f));
    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* label = Make("Label", canvas);
    label->AddComponent<RectTransform>()->SetSizeDelta({400, 100});
    label->AddComponent<Text>()->SetText("Distance 1234 m");
    GameObject* icon = Make("Icon", canvas);
    icon->AddComponent<RectTransform>()->SetAnchoredPosition({0, -200});
    auto* image = icon->AddComponent<Image>();
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Radial360;
    image->SetFillAmount(0.6f);
    // Gives uploads, programs and growing buffers time to finish, and the number of particles time
    // to level off, so that first-time costs aren't counted.
    for (int i = 0; i < 30; ++i) Draw();
    // These checks make sure that the scene really is being drawn; an empty frame would allocate
    // nothing as well. The two canvas items are the label and the icon.
    ASSERT_GT(app().renderer().lastFrame().drawCalls, 10);
    ASSERT_GT(app().renderer().lastFrame().shadows, 0);
    ASSERT_GT(app().renderer().lastFrame().particles, 20);
    ASSERT_EQ(app().uiRenderer().lastItemCount(), 2);
    // Opened after the checks above, so that whatever they allocate isn't counted.
    testsupport::AllocationScope scope;
    Frames(10);
    EXPECT_EQ(scope.Count(), 0u);
}

}  // namespace
