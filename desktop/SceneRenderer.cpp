/*
 * Draws the registered mesh renderers for each camera, with patches as ground shadows, a sky dome
 * and particles. Render prepares what the frame shares: quality level, environment, target and the
 * cameras sorted by depth. RenderCamera then clears its viewport, lets Gather cull and list the
 * draw items, sorts them, and draws opaque surfaces, patches, sky, blended surfaces and particles
 * in that order. The passes share _env, _viewProj and the pass number, by which UseSurface knows
 * whether a program already holds this camera's uniforms. Initialize must have succeeded before
 * Render draws, and WarmUp runs inside Render ahead of the cameras.
 */
#include "desktop/SceneRenderer.h"

#include "desktop/ProceduralTexture.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "desktop/FramePhases.h"
#include "desktop/SceneShaders.h"
#include "desktop/StreamBuffer.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Rect.h"
#include "engine/render/BlobShadowSize.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"

namespace desktop {

using engine::Bounds;
using engine::Color;
using engine::Material;
using engine::Matrix4x4;
using engine::Vector3;

namespace {

// Compared with the horizontal distance only, so a camera high above the ground keeps its patches.
constexpr float BLOB_RANGE = 160.0f;
constexpr float BLOB_STRENGTH = 0.55f;
constexpr float BLOB_LIFT = 0.03f;
constexpr float BLOB_MARGIN = 0.4f;  // metres beyond the footprint
// From this queue on a material counts as blended, whatever its shader's name says.
constexpr int32_t TRANSPARENT_FROM_QUEUE = Material::QUEUE_ALPHA_TEST + 50;

// A point is inside where a*x + b*y + c*z + d is not negative. The planes are not normalised, so
// the value is a scaled distance: its sign is usable, its size is not.
struct Plane {
    float a, b, c, d;
};

// Frustum planes of a clip = viewProj * world transform, pointing inwards.
void FrustumPlanes(const Matrix4x4& m, Plane out[6]) {
    // Clip space keeps -w <= x <= w, which makes w + x >= 0 and w - x >= 0 two planes. Row 3 of
    // the matrix gives w and row i gives x, y or z, hence the sum and the difference.
    for (int i = 0; i < 3; ++i) {
        out[i * 2] = {m(3, 0) + m(i, 0), m(3, 1) + m(i, 1), m(3, 2) + m(i, 2), m(3, 3) + m(i, 3)};
        out[i * 2 + 1] = {m(3, 0) - m(i, 0), m(3, 1) - m(i, 1), m(3, 2) - m(i, 2), m(3, 3) - m(i, 3)};
    }
}

bool Outside(const Plane planes[6], const Bounds& b) {
    for (int i = 0; i < 6; ++i) {
        const Plane& p = planes[i];
        float centre = p.a * b.center.x + p.b * b.center.y + p.c * b.center.z + p.d;
        // How far the box reaches along the plane's normal. For a plane x >= 0, a centre at -3
        // with extent 2 gives -3 + 2 = -1, so even the nearest corner is outside. A box beyond a
        // frustum corner may fail no single plane and is then drawn without need.
        float reach = std::fabs(p.a) * b.extents.x + std::fabs(p.b) * b.extents.y + std::fabs(p.c) * b.extents.z;
        if (centre + reach < 0.0f) return true;
    }
    return false;
}

Bounds WorldBounds(const Matrix4x4& w, const Bounds& local) {
    Vector3 extents;
    // Absolute values give the smallest axis-aligned box around the turned one: a unit cube turned
    // 45 degrees about y grows from 0.5 to about 0.71 in x and z.
    for (int r = 0; r < 3; ++r)
        extents[r] = std::fabs(w(r, 0)) * local.extents.x + std::fabs(w(r, 1)) * local.extents.y +
                     std::fabs(w(r, 2)) * local.extents.z;
    Bounds b;
    b.center = w.MultiplyPoint3x4(local.center);
    b.extents = extents;
    return b;
}

// Inverse transpose of the model's 3x3 part, scaled by |det|: normals keep their direction under
// any scale, and normalising in the shader removes the scale.
float NormalMatrix(const Matrix4x4& m, float out[9]) {
    // Cofactors stand in for the inverse, so nothing is divided by the determinant and a model
    // flattened to zero on one axis still gives finite numbers. A scale of (2, 1, 1) yields the
    // diagonal 1, 2, 2, the same direction as the inverse's 0.5, 1, 1.
    float c00 = m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1);
    float c01 = -(m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0));
    float c02 = m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0);
    float c10 = -(m(0, 1) * m(2, 2) - m(0, 2) * m(2, 1));
    float c11 = m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0);
    float c12 = -(m(0, 0) * m(2, 1) - m(0, 1) * m(2, 0));
    float c20 = m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1);
    float c21 = -(m(0, 0) * m(1, 2) - m(0, 2) * m(1, 0));
    float c22 = m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);
    float det = m(0, 0) * c00 + m(0, 1) * c01 + m(0, 2) * c02;
    // Cofactors change sign in a mirrored model; s turns them back. The determinant itself is
    // returned with its sign, from which DrawItems takes the winding.
    float s = det < 0.0f ? -1.0f : 1.0f;
    // Column-major for GL: out[c * 3 + r] = C(r, c).
    out[0] = c00 * s, out[1] = c10 * s, out[2] = c20 * s;
    out[3] = c01 * s, out[4] = c11 * s, out[5] = c21 * s;
    out[6] = c02 * s, out[7] = c12 * s, out[8] = c22 * s;
    return det;
}

// Long road and building meshes reach the camera from far away: sorting them by their centre
// would draw them after what they hide.
float NearestSqrDistance(const Bounds& b, const Vector3& p) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // Negative while the point lies within the box on this axis, which then adds nothing; a
        // camera inside the box gets 0. A centre at 100 with extent 90 seen from 0 leaves 10 and
        // adds 100.
        float d = std::fabs(p[i] - b.center[i]) - b.extents[i];
        if (d > 0.0f) sum += d * d;
    }
    return sum;
}

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

void Uniform(GLint location, const Color& c) { glUniform3f(location, c.r, c.g, c.b); }

}  // namespace

// Property names are turned into IDs once here, so the draw loops look properties up by number.
// The grey fallback material fills in for empty material slots, and the reserves cover 1024 items
// and 256 patches of six vertices before anything has to grow.
SceneRenderer::SceneRenderer()
    : _fallback(std::make_unique<Material>("Default-Material", "Standard")),
      _cullId(Material::PropertyToID("_Cull")),
      _cutoffId(Material::PropertyToID("_Cutoff")),
      _glossId(Material::PropertyToID("_Glossiness")),
      _cloudsId(Material::PropertyToID("_Clouds")) {
    _fallback->SetColor(Color(0.8f, 0.8f, 0.8f));
    _cameras.reserve(8);
    _items.reserve(1024);
    _blobs.reserve(6 * 256);
}

SceneRenderer::~SceneRenderer() {
    if (_cloudTexture) glDeleteTextures(1, &_cloudTexture);
    if (_skyVao) glDeleteVertexArrays(1, &_skyVao);
    if (_skyVbo) glDeleteBuffers(1, &_skyVbo);
    if (_skyIbo) glDeleteBuffers(1, &_skyIbo);
    if (_blobVao) glDeleteVertexArrays(1, &_blobVao);
    if (_blobVbo) glDeleteBuffers(1, &_blobVbo);
}

// Any program that does not build ends this at once with _initialized still false, and Render then
// resets its counts and draws nothing.
bool SceneRenderer::Initialize(std::string& error, bool softwareRenderer) {
    _software = softwareRenderer;
    _textures.SetCheapFiltering(softwareRenderer);
    _preparedLevel = engine::QualitySettings::GetQualityLevel();
    if (!_surfaces.Prepare(ShadingLevel::For(_preparedLevel, _software), error)) return false;
    if (!_sky.Build("sky", SceneShaders::SKY_VERTEX, SceneShaders::SKY_FRAGMENT, error)) return false;
    if (!_particles.Initialize(error)) return false;
    _target.Initialize();
    if (!_blob.Build("blob shadow", SceneShaders::BLOB_VERTEX, SceneShaders::BLOB_FRAGMENT, error)) return false;

    const ShaderProgram& k = _sky;
    // Filled by position, so the names must stay in the order of the struct's fields; the same
    // goes for _bu below.
    _ku = {k.Uniform("uViewProj"), k.Uniform("uTop"),      k.Uniform("uHorizon"), k.Uniform("uBottom"),
           k.Uniform("uTint"),     k.Uniform("uRotation"), k.Uniform("uClouds"),  k.Uniform("uCloudTex"),
           k.Uniform("uSunDir"),   k.Uniform("uSunColor"), k.Uniform("uFogMode"), k.Uniform("uFogParams"),
           k.Uniform("uFogColor")};
    _sky.Use();
    // The clouds live on texture unit 1, which leaves unit 0 to the surfaces and their tracked
    // binding.
    glUniform1i(_ku.cloudTex, 1);
    MakeCloudTexture();
    MakeSkyDome();
    const ShaderProgram& b = _blob;
    _bu = {b.Uniform("uViewProj"), b.Uniform("uCameraPos"), b.Uniform("uCameraForward"),
           b.Uniform("uFogMode"),  b.Uniform("uFogParams"), b.Uniform("uFogColor")};
    glGenVertexArrays(1, &_blobVao);
    glGenBuffers(1, &_blobVbo);
    glBindVertexArray(_blobVao);
    glBindBuffer(GL_ARRAY_BUFFER, _blobVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BlobVertex),
                          reinterpret_cast<const void*>(offsetof(BlobVertex, position)));
    glEnableVertexAttribArray(1);
    // The third float of the corner attribute is the patch's strength, which AddBlob writes beside
    // the two corner coordinates.
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(BlobVertex),
                          reinterpret_cast<const void*>(offsetof(BlobVertex, corner)));
    glBindVertexArray(0);

    _initialized = true;
    return true;
}

// A software rasteriser compiles its pixel code for each program and each blend, depth and
// stencil state it meets, which takes milliseconds and allocates: meeting one for the first time
// in a race (the first blob shadow, the first puff of smoke) stalls a frame. So each kind of
// framebuffer gets every combination the pass can draw, once, on a pixel the frame then covers.
void SceneRenderer::WarmUp(int framebufferKind) {
    // True at the first call for this kind. Later calls happen because surface programs were built
    // since, and then only those are drawn and the patches, sky and particles are left out.
    const bool whole = (_warmedKinds & framebufferKind) == 0;
    _warmedKinds |= framebufferKind;
    if (whole) ++_warmUps;
    if (!_warmMesh) {
        _warmMesh = std::make_unique<engine::Mesh>("Warm-up");
        // One triangle reaching out to 3 covers the whole clip square from -1 to 1. It is wound
        // clockwise, so it also survives back-face culling.
        _warmMesh->vertices = {Vector3(-1, -1, 0.5f), Vector3(-1, 3, 0.5f), Vector3(3, -1, 0.5f)};
        _warmMesh->normals = {Vector3(0, 0, -1), Vector3(0, 0, -1), Vector3(0, 0, -1)};
        _warmMesh->uv = {engine::Vector2(0, 0), engine::Vector2(0, 2), engine::Vector2(2, 0)};
        _warmMesh->triangles = {0, 1, 2};
        _warmMesh->RecalculateBounds();
        _warmTexture = std::make_unique<engine::Texture2D>(4, 4, "Warm-up");
        _warmTexture->Apply();
        _warmPlain = std::make_unique<Material>("Warm-up", "Standard");
        _warmTextured = std::make_unique<Material>("Warm-up textured", "Standard");
        _warmTextured->SetMainTexture(_warmTexture.get());
    }
    const GpuMesh* gpu = _warmMeshes.Get(*_warmMesh);
    if (!gpu) return;
    _warmTextures.SetCheapFiltering(_software);
    _warmTextures.SetMaxAnisotropy(_shading.anisotropic ? 4.0f : 1.0f);
    const GLuint texture = _warmTextures.Get(_warmTexture.get());
    // DrawItems takes its textures through this pointer. It has to point back at the scene's own
    // cache before the real items are drawn.
    _drawTextures = &_warmTextures;
    const Matrix4x4 identity = Matrix4x4::identity();
    _viewProj = identity;
    // A new pass number makes UseSurface send the identity camera set here; RenderCamera raises it
    // again, so the real camera replaces these values.
    ++_pass;
    _cameraPos = Vector3(0, 0, -1);
    _cameraForward = Vector3(0, 0, 1);
    glViewport(0, 0, 1, 1);
    glScissor(0, 0, 1, 1);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Saved so that the frame's statistics do not include these draws; both exits below put it
    // back.
    const FrameCounts counts = _counts;
    for (uint8_t v = 0; v < SurfacePrograms::COUNT; ++v) {
        if (!_surfaces.built(v) || (_surfaces.warmedKinds(v) & framebufferKind) != 0) continue;
        _surfaces.MarkWarmed(v, framebufferKind);
        for (int state = 0; state < 4; ++state) {
            // The states 0 to 3 are opaque one-sided, opaque two-sided, blended one-sided and
            // blended two-sided.
            const bool blended = state >= 2, twoSided = (state & 1) != 0;
            const Material* m = (v & SurfacePrograms::TEXTURED) ? _warmTextured.get() : _warmPlain.get();
            _items.clear();
            _items.push_back(DrawItem{&identity, gpu->vao, gpu->indexCount, m, twoSided,
                                      blended ? Material::QUEUE_TRANSPARENT : Material::QUEUE_GEOMETRY, 0, 0.0f, 0.2f,
                                      blended, v});
            // DrawItems assumes blending off and depth writes on when it starts, and the blended
            // states leave the opposite behind.
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            DrawItems(0, 1);
        }
    }
    _items.clear();
    _drawTextures = &_textures;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    if (!whole) {
        glBindVertexArray(0);
        _counts = counts;
        return;
    }
    const float cx[3] = {-1, 1, 1}, cy[3] = {-1, -1, 1};
    // Six vertices form one patch for DrawBlobs, which expects one entry in _blobArea for each
    // six; here the same triangle is simply given twice.
    for (int i = 0; i < 6; ++i)
        _blobs.push_back(BlobVertex{{cx[i % 3] * 4.0f, cy[i % 3] * 4.0f, 0.5f}, {cx[i % 3], cy[i % 3], 0.5f}});
    _blobArea.push_back(1.0f);
    DrawBlobs();
    _blobs.clear();
    _blobArea.clear();
    DrawSky(identity);
    _particles.WarmUp(identity, _env.fogMode, _env.fogParams, _env.fogColor, texture);
    glBindVertexArray(0);
    _counts = counts;
}

bool SceneRenderer::SurfacesToWarm(int framebufferKind) const {
    // Render asks this besides _warmedKinds, because a surface program may be built after its
    // framebuffer kind was first warmed.
    for (uint8_t v = 0; v < SurfacePrograms::COUNT; ++v)
        if (_surfaces.built(v) && (_surfaces.warmedKinds(v) & framebufferKind) == 0) return true;
    return false;
}

// Tiling value noise in three octaves: the sky samples it instead of computing noise per pixel.
void SceneRenderer::MakeCloudTexture() {
    constexpr int SIZE = 256, CELLS = 16;
    // Turns a lattice point into a repeatable value: the low 16 bits of the mixed number divided
    // by 65535 give 0 to 1.
    auto hash = [](int x, int y) {
        uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
    };
    auto noise = [&](float x, float y, int period) {
        int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
        auto at = [&](int i, int j) {
            // Wrapping the lattice is what makes the texture tile: with a period of 16, column 16
            // reads column 0. Adding the period before the second remainder brings negative
            // coordinates into range too.
            return hash(((i % period) + period) % period, ((j % period) + period) % period);
        };
        // Smoothed weights flatten the slope at the lattice points, so the cell borders do not
        // show as creases.
        float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
        float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
        return a + (b - a) * sy;
    };
    std::vector<uint8_t> texels(static_cast<size_t>(SIZE) * SIZE);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            float u = static_cast<float>(x) * CELLS / SIZE, v = static_cast<float>(y) * CELLS / SIZE;
            // Each octave doubles both frequency and period, so all three repeat at the texture's
            // edge. The weights 0.55, 0.3 and 0.15 add up to 1, which keeps n within 0 to 1 and
            // the byte within 255.
            float n = noise(u, v, CELLS) * 0.55f + noise(u * 2, v * 2, CELLS * 2) * 0.3f +
                      noise(u * 4, v * 4, CELLS * 4) * 0.15f;
            texels[static_cast<size_t>(y) * SIZE + x] = static_cast<uint8_t>(std::lround(n * 255.0f));
        }
    _cloudTexture = UploadProceduralTexture(SIZE, GL_R8, GL_RED, texels.data(), GL_REPEAT);
}

// Directions on a sphere, with rings crowded towards the horizon where the sky changes fastest.
void SceneRenderer::MakeSkyDome() {
    // 1,088 triangles: the gradient is per vertex, and below the horizon the ground hides most of it.
    constexpr int SEGMENTS = 32;
    // Elevations in degrees from straight down to straight up. Eighteen rings leave 17 bands of 32
    // segments with two triangles each.
    const float rings[] = {-90, -20, -5, -1.5f, 0, 1, 2.5f, 4.5f, 7, 10, 14, 19, 25, 33, 43, 56, 72, 90};
    constexpr int RINGS = static_cast<int>(sizeof(rings) / sizeof(rings[0]));
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    for (int r = 0; r < RINGS; ++r) {
        float e = rings[r] * engine::Mathf::Deg2Rad;
        // The first column is repeated at the end, giving 33 vertices to a ring, so the index
        // arithmetic needs no wrap-around.
        for (int i = 0; i <= SEGMENTS; ++i) {
            float a = static_cast<float>(i) / SEGMENTS * 2.0f * engine::Mathf::PI;
            vertices.insert(vertices.end(), {std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)});
        }
    }
    for (int r = 0; r + 1 < RINGS; ++r)
        for (int i = 0; i < SEGMENTS; ++i) {
            // b is the vertex directly above a: the first cell uses 0, 33, 1 and 1, 33, 34.
            auto a = static_cast<uint32_t>(r * (SEGMENTS + 1) + i), b = a + SEGMENTS + 1;
            indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    glGenVertexArrays(1, &_skyVao);
    glGenBuffers(1, &_skyVbo);
    glGenBuffers(1, &_skyIbo);
    glBindVertexArray(_skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, _skyVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _skyIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
    _skyIndexCount = static_cast<GLsizei>(indices.size());
}

// Classifies a shader by its name once and keeps the answer under its ID. The vector may grow in a
// later call, so the returned reference must not be held across another KindOf.
const SceneRenderer::ShaderKind& SceneRenderer::KindOf(int32_t shaderId) {
    if (shaderId < 0) shaderId = 0;
    if (static_cast<size_t>(shaderId) >= _kinds.size()) _kinds.resize(static_cast<size_t>(shaderId) + 1);
    ShaderKind& k = _kinds[static_cast<size_t>(shaderId)];
    if (k.known) return k;
    std::string_view name = Material::PropertyName(shaderId);
    k.known = true;
    // Sky materials are drawn by the dome only; a mesh that carries one is left out.
    if (name == "Skybox" || name.starts_with("Skybox/")) {
        k.skip = true;
        return k;
    }
    bool unlit = Contains(name, "Unlit");
    bool particles = name.starts_with("Particles") || name.starts_with("Sprites") || name.starts_with("UI");
    // "Unlit/Transparent", for example, comes out unlit, blended and one-sided, since only the
    // particle, sprite and UI prefixes make a shader two-sided.
    k.lit = !unlit && !particles;
    k.blended = particles || Contains(name, "Transparent");
    k.twoSided = particles;
    k.specular = k.lit ? 0.2f : 0.0f;
    return k;
}

// Copies the render settings into _env once a frame, ahead of the cameras, so every pass of the
// frame works with the same light, sky and fog.
void SceneRenderer::ReadEnvironment() {
    using engine::RenderSettings;
    Environment& e = _env;
    e.sky = RenderSettings::skybox();
    if (e.sky) {
        const Material& m = *e.sky;
        e.skyTop = m.HasProperty(Material::SKY_TOP_ID) ? m.GetColor(Material::SKY_TOP_ID) : Color(0.24f, 0.45f, 0.78f);
        e.skyHorizon =
            m.HasProperty(Material::SKY_HORIZON_ID) ? m.GetColor(Material::SKY_HORIZON_ID) : Color(0.72f, 0.82f, 0.92f);
        e.skyBottom =
            m.HasProperty(Material::SKY_BOTTOM_ID) ? m.GetColor(Material::SKY_BOTTOM_ID) : Color(0.32f, 0.33f, 0.35f);
        // Grey tint at exposure 1 leaves the colours as they are.
        Color tint = m.HasProperty(Material::TINT_ID) ? m.GetColor(Material::TINT_ID) : Color(0.5f, 0.5f, 0.5f);
        float exposure = m.HasProperty(Material::EXPOSURE_ID) ? m.GetFloat(Material::EXPOSURE_ID) : 1.0f;
        e.skyTint = Color(tint.r * 2.0f * exposure, tint.g * 2.0f * exposure, tint.b * 2.0f * exposure);
        e.skyRotation = m.GetFloat(Material::ROTATION_ID) * engine::Mathf::Deg2Rad;
    }

    engine::Light* sun = RenderSettings::ResolveSun();
    e.hasSun = sun != nullptr;
    if (sun) {
        // Negated to point from the scene towards the sun, which is also how AddBlob reads it.
        e.lightDir = (-sun->direction()).normalized();
        e.lightColor = sun->color * sun->intensity;
    } else {
        // Without a sun a unit direction remains for the shaders, and the black colour makes it
        // add no light.
        e.lightDir = Vector3::up();
        e.lightColor = Color(0, 0, 0);
    }

    float ai = RenderSettings::ambientIntensity();
    switch (RenderSettings::ambientMode()) {
        case engine::AmbientMode::Flat:
            e.ambientSky = e.ambientEquator = e.ambientGround = RenderSettings::ambientLight() * ai;
            break;
        case engine::AmbientMode::Trilight:
            e.ambientSky = RenderSettings::ambientSkyColor() * ai;
            e.ambientEquator = RenderSettings::ambientEquatorColor() * ai;
            e.ambientGround = RenderSettings::ambientGroundColor() * ai;
            break;
        case engine::AmbientMode::Skybox:
            if (e.sky) {
                // The sky's three colours serve as ambient light from above, the side and below;
                // without a sky material the flat ambient light is used instead.
                e.ambientSky = e.skyTop * e.skyTint * ai;
                e.ambientEquator = e.skyHorizon * e.skyTint * ai;
                e.ambientGround = e.skyBottom * e.skyTint * ai;
            } else {
                e.ambientSky = e.ambientEquator = e.ambientGround = RenderSettings::ambientLight() * ai;
            }
            break;
    }

    // Shifted by one so that 0 is free to mean no fog; the shaders test for these shifted numbers.
    e.fogMode = RenderSettings::fog() ? static_cast<int>(RenderSettings::fogMode()) + 1 : 0;
    e.fogParams =
        Vector3(RenderSettings::fogStartDistance(), RenderSettings::fogEndDistance(), RenderSettings::fogDensity());
    e.fogColor = RenderSettings::fogColor();
}

void SceneRenderer::SetFog(GLint mode, GLint params, GLint color) const {
    glUniform1i(mode, _env.fogMode);
    glUniform3f(params, _env.fogParams.x, _env.fogParams.y, _env.fogParams.z);
    Uniform(color, _env.fogColor);
}

void SceneRenderer::Render() {
    _counts = FrameCounts();
    if (!_initialized) return;
    const double start = FramePhases::Now();
    _cullSeconds = 0.0;
    int width = engine::Screen::width(), height = engine::Screen::height();
    if (width <= 0 || height <= 0) return;
    _meshes.Sweep();
    _textures.Sweep();
    const int level = engine::QualitySettings::GetQualityLevel();
    _shading = ShadingLevel::For(level, _software);
    // Programs are prepared again only when the level has changed. The new level is noted first,
    // so a build that does not succeed is logged once and not tried again each frame.
    if (level != _preparedLevel) {
        _preparedLevel = level;
        std::string error;
        if (!_surfaces.Prepare(_shading, error))
            engine::Log::Error("The surface programs of quality level " + std::to_string(level) + " do not build: " + error);
    }
    _textures.SetMaxAnisotropy(_shading.anisotropic ? 4.0f : 1.0f);

    const std::vector<engine::Camera*>& listed = engine::RenderRegistry::Cameras();
    // Sorted in a copy, so the registry's own listing order stays untouched.
    _cameras.assign(listed.begin(), listed.end());
    // Insertion sort: stable (equal depths keep their listing order) and allocation-free.
    for (size_t i = 1; i < _cameras.size(); ++i)
        for (size_t j = i; j > 0 && _cameras[j]->depth < _cameras[j - 1]->depth; --j)
            std::swap(_cameras[j], _cameras[j - 1]);

    // Clears obey the scissor and the write masks, so whatever state was left behind is undone
    // before the first one.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    if (_cameras.empty()) {
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    ReadEnvironment();
    // Multisampling and reduced resolution exclude each other: with samples asked for, the scene
    // is drawn at full size.
    _scale = _shading.msaaSamples > 0 ? 1.0f : _shading.renderScale;
    const bool offscreen =
        (_scale < 1.0f || _shading.msaaSamples > 0) &&
        _target.Bind(std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * _scale))),
                     std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * _scale))),
                     _shading.msaaSamples);
    // When the offscreen target is not in use, Bind's refusal included, the cameras' viewports
    // have to match the window again. At a scale of 0.5 a 1280 by 720 window would otherwise be
    // drawn into 640 by 360 pixels.
    if (!offscreen) _scale = 1.0f;
    // One bit per kind of framebuffer, since _warmedKinds collects them: 1 for the window, 2 for
    // the scaled target, 4 for the multisampled one.
    const int kind = !offscreen ? 1 : (_shading.msaaSamples > 0 ? 4 : 2);
    if ((_warmedKinds & kind) == 0 || SurfacesToWarm(kind)) WarmUp(kind);
    for (size_t i = 0; i < _cameras.size(); ++i)
        if (!HiddenByLaterCamera(i)) RenderCamera(*_cameras[i]);
    if (offscreen)
        _target.Present(width, height);

    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glBindVertexArray(0);
    glUseProgram(0);
    if (_phases) {
        const double submitted = FramePhases::Now();
        _phases->Add(FramePhases::CULLING, _cullSeconds);
        // Gathering and sorting were timed inside the cameras' passes, so their share is taken out
        // of the drawing time.
        _phases->Add(FramePhases::DRAW, submitted - start - _cullSeconds);
        // A driver that draws behind the caller's back would bill the scene's pixels to whatever
        // waits for them next (the UI's first upload): wait here, so that the split tells.
        if (_phases->waitForScene()) {
            glFinish();
            _phases->Add(FramePhases::RASTER, FramePhases::Now() - submitted);
        }
    }
}

SceneRenderer::Viewport SceneRenderer::ViewportOf(const engine::Camera& camera) const {
    engine::Rect r = camera.pixelRect();
    r = engine::Rect(r.x * _scale, r.y * _scale, r.width * _scale, r.height * _scale);
    Viewport v;
    v.x = static_cast<int>(std::lround(r.x));
    v.y = static_cast<int>(std::lround(r.y));
    // The edges are rounded, not the size, so neighbours stay flush: two halves of 333 pixels
    // become 0 to 167 and 167 to 333, without gap or overlap.
    v.w = static_cast<int>(std::lround(r.x + r.width)) - v.x;
    v.h = static_cast<int>(std::lround(r.y + r.height)) - v.y;
    return v;
}

// A camera that clears colour (a solid colour, or the sky that then covers every pixel nothing
// else does) writes every pixel of its viewport: whatever a camera before it drew there is
// never seen. The menus' and garage's cameras stay on under a race.
bool SceneRenderer::HiddenByLaterCamera(size_t index) const {
    const Viewport v = ViewportOf(*_cameras[index]);
    for (size_t j = index + 1; j < _cameras.size(); ++j) {
        const engine::Camera& later = *_cameras[j];
        if (later.clearFlags != engine::CameraClearFlags::Skybox && later.clearFlags != engine::CameraClearFlags::SolidColor)
            continue;
        const Viewport c = ViewportOf(later);
        // These are the conditions under which RenderCamera returns before clearing, and such a
        // camera hides nothing.
        if (c.w <= 0 || c.h <= 0 || !later.transform()) continue;
        if (c.x <= v.x && c.y <= v.y && c.x + c.w >= v.x + v.w && c.y + c.h >= v.y + v.h) return true;
    }
    return false;
}

void SceneRenderer::RenderCamera(engine::Camera& camera) {
    const Viewport v = ViewportOf(camera);
    const int x = v.x, y = v.y, w = v.w, h = v.h;
    if (w <= 0 || h <= 0 || !camera.transform()) return;
    ++_counts.cameras;

    glViewport(x, y, w, h);
    // The viewport does not limit glClear; the scissor keeps this camera's clear inside its own
    // rectangle.
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // All stencil bits have to be writable for the clear to reset the marks that DrawBlobs leaves.
    glStencilMask(0xff);
    bool drawSky = false;
    switch (camera.clearFlags) {
        case engine::CameraClearFlags::Skybox:
            // The sky dome covers every pixel that nothing else does: no colour to clear.
            if (_env.sky) {
                drawSky = true;
                glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                break;
            }
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case engine::CameraClearFlags::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case engine::CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case engine::CameraClearFlags::Nothing:
            break;
    }

    _viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    ++_pass;
    _cameraPos = camera.transform()->position();
    _cameraForward = camera.transform()->forward();
    const double gatherStart = FramePhases::Now();
    Gather(camera, _viewProj, _cameraPos);

    // Opaque first (queue, sorting order, near to far: the depth test then rejects hidden
    // surfaces early), then transparent (queue, sorting order, far to near).
    std::sort(_items.begin(), _items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.blended != b.blended) return !a.blended;
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        // Within one queue and sorting order, cutout surfaces come after the solid ones, so that
        // they are tested against depth that is already filled in.
        bool aCut = (a.program & SurfacePrograms::CUTOUT) != 0, bCut = (b.program & SurfacePrograms::CUTOUT) != 0;
        if (!a.blended && aCut != bCut) return !aCut;
        return a.blended ? a.distance > b.distance : a.distance < b.distance;
    });
    size_t firstBlended = 0;
    while (firstBlended < _items.size() && !_items[firstBlended].blended) ++firstBlended;
    _cullSeconds += FramePhases::Now() - gatherStart;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Patches need the ground's depth in place, and the sky then fills only what is still
    // uncovered. Blended surfaces write no depth, so they have to wait until the sky is behind
    // them.
    DrawItems(0, firstBlended);
    if (!_blobs.empty()) DrawBlobs();
    if (drawSky) {
        // The sky turns with the camera but never moves with it.
        Matrix4x4 view = camera.worldToCameraMatrix();
        // Elements 12 to 14 hold the translation in the column-major matrix.
        view.m[12] = view.m[13] = view.m[14] = 0.0f;
        DrawSky(camera.projectionMatrix() * view);
    }
    DrawItems(firstBlended, _items.size());
    _particles.Draw(camera, _viewProj, _env.fogMode, _env.fogParams, _env.fogColor);
    _counts.particles += _particles.lastQuadCount();

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

// Builds this camera's draw list and shadow patches from the registered renderers. Each material
// slot becomes an item of its own with its program bits, queue and distance already worked out, so
// sorting and drawing need not look at the renderer again.
void SceneRenderer::Gather(engine::Camera& camera, const Matrix4x4& viewProj, const Vector3& cameraPos) {
    _items.clear();
    _blobs.clear();
    _blobArea.clear();
    Plane planes[6];
    FrustumPlanes(viewProj, planes);
    bool blobs = _blobShadows && _env.hasSun && _shading.blobShadows;

    for (engine::MeshRenderer* renderer : engine::RenderRegistry::MeshRenderers()) {
        engine::GameObject* go = renderer->gameObject();
        if (!go || (camera.cullingMask & (1u << static_cast<uint32_t>(go->layer()))) == 0) continue;
        engine::Mesh* mesh = renderer->mesh();
        if (!mesh) continue;
        const GpuMesh* gpu = _meshes.Get(*mesh);
        if (!gpu) continue;
        // The draw item keeps this matrix by address, so transforms must not change or disappear
        // until the pass has been drawn.
        const Matrix4x4& model = go->transform()->localToWorldMatrix();
        Bounds world = WorldBounds(model, gpu->localBounds);
        // Patches come before the frustum test, because one can be in view while its object is
        // just outside. For the same reason a shadows-only renderer still gets its patch and is
        // dropped afterwards.
        if (blobs && renderer->shadowCastingMode != engine::ShadowCastingMode::Off)
            AddBlob(model, gpu->localBounds, world, cameraPos);
        if (Outside(planes, world)) {
            ++_counts.culled;
            continue;
        }
        if (renderer->shadowCastingMode == engine::ShadowCastingMode::ShadowsOnly) continue;

        float distance = NearestSqrDistance(world, cameraPos);
        const std::vector<engine::Handle<Material>>& slots = renderer->sharedMaterials();
        // A renderer without material slots is still drawn once, with the fallback material.
        size_t count = slots.empty() ? 1 : slots.size();
        // A mesh has one triangle list: every material slot draws all of it, as extra passes.
        for (size_t i = 0; i < count; ++i) {
            const Material* material = slots.empty() ? nullptr : slots[i].Get();
            if (!material) material = _fallback.get();
            const ShaderKind& kind = KindOf(material->shaderID());
            if (kind.skip) continue;
            int32_t queue = material->renderQueue();
            bool blended = kind.blended || queue >= TRANSPARENT_FROM_QUEUE;
            // A shader that blends but sits in an early queue is moved to the transparent queue,
            // so it sorts among the other blended items.
            if (blended && queue < TRANSPARENT_FROM_QUEUE) queue = Material::QUEUE_TRANSPARENT;
            float specular = 0.0f;
            uint8_t program = kind.lit ? SurfacePrograms::LIT : 0;
            if (kind.lit) {
                const bool glossy = material->HasProperty(_glossId);
                // A glossiness of 0.5 gives 0.2, the same as a lit shader without the property. At
                // 0.01 or less the highlight is dropped, and with it the need for a program that
                // computes one.
                specular = glossy ? 0.4f * material->GetFloat(_glossId) : kind.specular;
                const ShadingLevel::Stage stage = glossy ? _shading.glossySpecular : _shading.plainSpecular;
                if (specular <= 0.01f || stage == ShadingLevel::Stage::OFF) specular = 0.0f;
                else program |= stage == ShadingLevel::Stage::PIXEL ? SurfacePrograms::SPECULAR : SurfacePrograms::VERTEX_SPECULAR;
            }
            if (material->mainTexture()) program |= SurfacePrograms::TEXTURED;
            if (material->HasProperty(_cutoffId)) program |= SurfacePrograms::CUTOUT;
            // An item whose program is not available is left out, so DrawItems only meets programs
            // that can be used.
            if (!_surfaces.Ensure(program)) continue;
            _items.push_back(DrawItem{&model, gpu->vao, gpu->indexCount, material, kind.twoSided, queue, renderer->sortingOrder,
                                      distance, specular, blended, program});
        }
    }
}

void SceneRenderer::AddBlob(const Matrix4x4& model, const Bounds& local, const Bounds& world,
                            const Vector3& cameraPos) {
    if (!engine::BlobShadowSize::Fits(world)) return;
    const float height = world.extents.y * 2.0f;
    float dx = world.center.x - cameraPos.x, dz = world.center.z - cameraPos.z;
    if (dx * dx + dz * dz > BLOB_RANGE * BLOB_RANGE) return;

    // The object's own axes on the ground, so that the patch turns with it.
    Vector3 ax = model.MultiplyVector(Vector3(local.extents.x, 0.0f, 0.0f));
    Vector3 az = model.MultiplyVector(Vector3(0.0f, 0.0f, local.extents.z));
    ax.y = 0.0f;
    az.y = 0.0f;
    // Leaves out objects that are nearly flat or upright after the projection, and keeps the
    // divisions by the length below away from zero.
    if (ax.sqrMagnitude() < 0.01f || az.sqrMagnitude() < 0.01f) return;
    // A margin around the footprint, so that the shadow shows beside the object, not only under it.
    ax *= (ax.magnitude() * 1.2f + BLOB_MARGIN) / ax.magnitude();
    az *= (az.magnitude() * 1.1f + BLOB_MARGIN) / az.magnitude();

    // On the ground: objects stand on their pivot (a car's body floats above it on its wheels),
    // so a pivot a little below the box marks the ground better than the box's own bottom.
    float ground = world.min().y;
    float pivot = model(1, 3);
    // With the box's bottom at 0.5, a pivot at 0.1 is taken as the ground. One at -2 lies more
    // than 1.5 below, is not believed, and the bottom stays.
    if (pivot < ground && pivot > ground - 1.5f) ground = pivot;
    // Shifted a little away from the sun, as a real shadow would fall.
    Vector3 centre(world.center.x, ground + BLOB_LIFT, world.center.z);
    const Vector3& toSun = _env.lightDir;
    if (toSun.y > 0.2f) {
        // A low sun would throw the patch far off, so the shift stops at 1 m and is left out for
        // suns near the horizon. A height of 1.5 under a toSun.y of 0.6 shifts by 0.45 / 0.6 =
        // 0.75 times the horizontal part.
        float reach = engine::Mathf::Min(height * 0.3f / toSun.y, 1.0f);
        centre.x -= toSun.x * reach;
        centre.z -= toSun.z * reach;
    }
    float strength = BLOB_STRENGTH;
    const Vector3 corners[4] = {centre - ax - az, centre + ax - az, centre + ax + az, centre - ax + az};
    const float cx[4] = {-1, 1, 1, -1}, cy[4] = {-1, -1, 1, 1};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        _blobs.push_back(BlobVertex{{corners[i].x, corners[i].y, corners[i].z}, {cx[i], cy[i], strength}});
    // A product of half axes, not the true area; DrawBlobs only compares these. Each entry belongs
    // to six vertices in _blobs, and the two lists must grow together.
    _blobArea.push_back(ax.magnitude() * az.magnitude());
    ++_counts.shadows;
}

// A program keeps its uniforms while others are in use: the camera's and the environment's are
// set once a pass, a material's again only when another material was drawn with the program.
void SceneRenderer::UseSurface(uint8_t program) {
    _surfaces.Use(program);
    ProgramState& state = _programStates[program];
    if (state.pass == _pass) return;
    // Clearing the state also forgets the material, so the first item drawn with this program in
    // the pass sends its material values again.
    state = ProgramState{};
    state.pass = _pass;
    const SurfacePrograms::Uniforms& u = _surfaces.uniforms(program);
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, _viewProj.m);
    glUniform3f(u.cameraPos, _cameraPos.x, _cameraPos.y, _cameraPos.z);
    glUniform3f(u.cameraForward, _cameraForward.x, _cameraForward.y, _cameraForward.z);
    glUniform3f(u.lightDir, _env.lightDir.x, _env.lightDir.y, _env.lightDir.z);
    Uniform(u.lightColor, _env.lightColor);
    Uniform(u.ambientSky, _env.ambientSky);
    Uniform(u.ambientEquator, _env.ambientEquator);
    Uniform(u.ambientGround, _env.ambientGround);
    SetFog(u.fogMode, u.fogParams, u.fogColor);
}

// Draws a sorted range of items and touches GL state only where it differs from the previous item.
// It expects blending off and depth writes on at the start; after blended items it leaves the
// opposite, which the caller has to undo.
void SceneRenderer::DrawItems(size_t begin, size_t end) {
    if (begin >= end) return;
    glActiveTexture(GL_TEXTURE0);
    uint8_t program = _items[begin].program;
    UseSurface(program);
    const SurfacePrograms::Uniforms* u = &_surfaces.uniforms(program);

    GLuint boundVao = 0, boundTexture = 0;
    const Material* lastMaterial = nullptr;
    uint32_t lastVersion = 0;
    int cull = -1;
    bool frontCw = true, blending = false;
    glFrontFace(GL_CW);
    for (size_t i = begin; i < end; ++i) {
        const DrawItem& item = _items[i];
        const Material& m = *item.material;
        if (item.program != program) {
            program = item.program;
            UseSurface(program);
            ++_counts.stateChanges;
            u = &_surfaces.uniforms(program);
            // Uniforms belong to a program, so after a switch even the same material has to be
            // checked against the new program's state.
            lastMaterial = nullptr;
        }
        if (&m != lastMaterial || m.version() != lastVersion) {
            lastMaterial = &m;
            lastVersion = m.version();
            ProgramState& state = _programStates[program];
            // Compares with what this program was last given, perhaps many items ago, so two
            // programs that take turns do not send their materials again. Specular and blended
            // come from the item and are compared apart from the material's version.
            if (state.material != &m || state.version != m.version() || state.specular != item.specular ||
                state.blended != item.blended) {
                state.material = &m;
                state.version = m.version();
                state.specular = item.specular;
                state.blended = item.blended;
                Color c = m.color();
                glUniform4f(u->color, c.r, c.g, c.b, c.a);
                engine::Vector2 scale = m.mainTextureScale(), offset = m.mainTextureOffset();
                glUniform4f(u->mainTexST, scale.x, scale.y, offset.x, offset.y);
                glUniform1f(u->specular, item.specular);
                // No alpha lies below -1, so that value keeps the cutoff from taking effect.
                glUniform1f(u->cutoff, (program & SurfacePrograms::CUTOUT) ? m.GetFloat(_cutoffId) : -1.0f);
                glUniform1f(u->opaque, item.blended ? 0.0f : 1.0f);
            }
            // An untextured program keeps whatever texture is bound, which saves a bind.
            GLuint texture = (program & SurfacePrograms::TEXTURED) ? _drawTextures->Get(m.mainTexture()) : boundTexture;
            if (texture != boundTexture) {
                glBindTexture(GL_TEXTURE_2D, texture);
                boundTexture = texture;
                ++_counts.stateChanges;
            }
            int wantCull = item.twoSided ? 0 : 2;
            // 0 draws both sides, 1 culls the front and 2 the back. The material's own setting
            // overrides the shader's, and the clamp turns a value such as 7 into 2.
            if (m.HasProperty(_cullId)) wantCull = engine::Mathf::Clamp(static_cast<int>(m.GetFloat(_cullId)), 0, 2);
            if (wantCull != cull) {
                cull = wantCull;
                ++_counts.stateChanges;
                if (cull == 0) {
                    glDisable(GL_CULL_FACE);
                } else {
                    glEnable(GL_CULL_FACE);
                    glCullFace(cull == 1 ? GL_FRONT : GL_BACK);
                }
            }
            if (item.blended != blending) {
                blending = item.blended;
                ++_counts.stateChanges;
                if (blending) {
                    glEnable(GL_BLEND);
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    // Blended surfaces must not hide each other or the particles that follow, so
                    // they are tested against depth but leave none.
                    glDepthMask(GL_FALSE);
                } else {
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                }
            }
        }
        float normal[9];
        // Worked out for each item, because items that share a material still have their own
        // transforms.
        float det = NormalMatrix(*item.model, normal);
        // A mirroring transform turns the winding over.
        bool cw = det >= 0.0f;
        if (cw != frontCw) {
            frontCw = cw;
            ++_counts.stateChanges;
            glFrontFace(cw ? GL_CW : GL_CCW);
        }
        glUniformMatrix4fv(u->model, 1, GL_FALSE, item.model->m);
        glUniformMatrix3fv(u->normalMatrix, 1, GL_FALSE, normal);
        // The vertex array brings its index buffer along, so the draw call below can start at
        // offset zero.
        if (item.vao != boundVao) {
            glBindVertexArray(item.vao);
            boundVao = item.vao;
            ++_counts.stateChanges;
        }
        glDrawElements(GL_TRIANGLES, item.indexCount, GL_UNSIGNED_INT, nullptr);
        ++_counts.drawCalls;
        _counts.triangles += item.indexCount / 3;
    }
    glFrontFace(GL_CW);
}

void SceneRenderer::DrawBlobs() {
    // Largest first: with each pixel shaded by one patch only (the stencil keeps count), the
    // patch of a car's body covers those of its wheels instead of stacking on them.
    size_t count = _blobs.size() / 6;
    for (size_t i = 1; i < count; ++i)
        for (size_t j = i; j > 0 && _blobArea[j] > _blobArea[j - 1]; --j) {
            // The area and its six vertices move together, or the patches would no longer match
            // their sizes.
            std::swap(_blobArea[j], _blobArea[j - 1]);
            std::swap_ranges(_blobs.begin() + static_cast<std::ptrdiff_t>(j * 6),
                             _blobs.begin() + static_cast<std::ptrdiff_t>(j * 6 + 6),
                             _blobs.begin() + static_cast<std::ptrdiff_t>((j - 1) * 6));
        }

    glBindVertexArray(_blobVao);
    glBindBuffer(GL_ARRAY_BUFFER, _blobVbo);
    UploadStreamData(_blobCapacity, _blobs.data(), _blobs.size() * sizeof(BlobVertex));

    _blob.Use();
    glUniformMatrix4fv(_bu.viewProj, 1, GL_FALSE, _viewProj.m);
    glUniform3f(_bu.cameraPos, _cameraPos.x, _cameraPos.y, _cameraPos.z);
    glUniform3f(_bu.cameraForward, _cameraForward.x, _cameraForward.y, _cameraForward.z);
    SetFog(_bu.fogMode, _bu.fogParams, _bu.fogColor);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_STENCIL_TEST);
    // A patch is drawn only where the stencil is still 0 and raises it to 1 there, so later
    // patches are turned away. Pixels that do not pass the depth test are not counted. This relies
    // on the stencil having been cleared for the camera.
    glStencilFunc(GL_EQUAL, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the patches a little towards the viewer in depth, on top of BLOB_LIFT, so that they do
    // not flicker against the ground they lie on.
    glPolygonOffset(-1.0f, -2.0f);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_blobs.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void SceneRenderer::DrawSky(const Matrix4x4& skyViewProj) {
    _sky.Use();
    glUniformMatrix4fv(_ku.viewProj, 1, GL_FALSE, skyViewProj.m);
    Uniform(_ku.top, _env.skyTop);
    Uniform(_ku.horizon, _env.skyHorizon);
    Uniform(_ku.bottom, _env.skyBottom);
    Uniform(_ku.tint, _env.skyTint);
    glUniform1f(_ku.rotation, _env.skyRotation);
    float clouds = _env.sky && _env.sky->HasProperty(_cloudsId) ? _env.sky->GetFloat(_cloudsId) : 0.45f;
    // Either the renderer's own switch or the quality level can take the clouds away; a sky
    // material without the property gets 0.45.
    glUniform1f(_ku.clouds, _clouds && _shading.clouds ? clouds : 0.0f);
    glUniform3f(_ku.sunDir, _env.lightDir.x, _env.lightDir.y, _env.lightDir.z);
    Uniform(_ku.sunColor, _env.hasSun ? _env.lightColor : Color(0, 0, 0));
    SetFog(_ku.fogMode, _ku.fogParams, _ku.fogColor);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The sky leaves no depth behind, so blended surfaces and particles drawn afterwards are never
    // hidden by the dome.
    glDepthMask(GL_FALSE);
    // The dome is seen from the inside, where culling could remove it.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _cloudTexture);
    // Unit 0 has to be active again, because later texture binds go to whichever unit is current.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_skyVao);
    glDrawElements(GL_TRIANGLES, _skyIndexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

}  // namespace desktop
