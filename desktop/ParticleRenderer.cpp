/*
 * Turns the live particles into camera-facing quads in world space and draws them with one shader
 * program, one draw call per system. Draw filters and sorts the systems, fills a single vertex
 * array in that order, uploads it and then walks the same order again, so each system's quads form
 * one continuous range. Initialize has to succeed first, since it makes the program, buffers and
 * spot texture that the rest relies on. SetUp and TearDown bracket the draw calls and hold the
 * blend, depth and culling state, and WarmUp takes the same route with a single quad.
 */
#include "desktop/ParticleRenderer.h"

#include "desktop/ProceduralTexture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "desktop/GpuTextureCache.h"
#include "desktop/StreamBuffer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture2D.h"

namespace desktop {

using engine::Vector3;

namespace {

// Positions arrive in world space, so no model matrix is needed. In fog mode 1 vFog is the clear
// share: with start 50, end 150 and depth 100 it is 0.5. The other modes pass density times depth
// on to the fragment shader. The max keeps equal start and end distances from dividing by zero.
const char* const VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform int uFogMode;
uniform vec3 uFogParams;
out vec2 vUV;
out vec4 vColor;
out float vFog;
void main() {
    vUV = aUV;
    vColor = aColor;
    float depth = dot(aPosition - uCameraPos, uCameraForward);
    vFog = uFogMode == 1 ? (uFogParams.y - depth) / max(uFogParams.y - uFogParams.x, 1e-4) : uFogParams.z * depth;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The exponential is taken per pixel, and mode 3 squares its argument first. A vFog of 1 leaves
// about 0.37 of the particle's own colour. Fog changes the colour only; alpha stays as texture,
// material and particle made it.
const char* const FRAGMENT = R"(
in vec2 vUV;
in vec4 vColor;
in float vFog;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform int uAdditive;
uniform int uFogMode;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 c = texture(uMainTex, vUV) * uColor * vColor;
    float e = clamp(exp(-(uFogMode == 3 ? vFog * vFog : vFog)), 0.0, 1.0);
    float clear = uFogMode == 0 ? 1.0 : (uFogMode == 1 ? clamp(vFog, 0.0, 1.0) : e);
    // Added light fades out in the fog; blended smoke takes the fog's colour.
    c.rgb = uAdditive != 0 ? c.rgb * clear : mix(uFogColor, c.rgb, clear);
    fragColor = c;
}
)";

}  // namespace

// Names still at zero, as after an Initialize that failed to build the program, are skipped. The
// GL context must still be current here.
ParticleRenderer::~ParticleRenderer() {
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_ibo) glDeleteBuffers(1, &_ibo);
    if (_puff) glDeleteTextures(1, &_puff);
}

bool ParticleRenderer::Initialize(std::string& error) {
    if (!_program.Build("particles", VERTEX, FRAGMENT, error)) return false;
    _viewProj = _program.Uniform("uViewProj");
    _cameraPos = _program.Uniform("uCameraPos");
    _cameraForward = _program.Uniform("uCameraForward");
    _color = _program.Uniform("uColor");
    _additive = _program.Uniform("uAdditive");
    _mainTex = _program.Uniform("uMainTex");
    _fogMode = _program.Uniform("uFogMode");
    _fogParams = _program.Uniform("uFogParams");
    _fogColor = _program.Uniform("uFogColor");
    _program.Use();
    // The sampler's unit is stored in the program, so setting it once is enough for every later
    // draw.
    glUniform1i(_mainTex, 0);
    glUseProgram(0);

    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // The index buffer binding belongs to the vertex array, so binding _vao alone brings it back
    // for drawing.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised bytes: the shader sees 255 as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    _order.reserve(64);
    // Room for every puff of a busy race up front: growing in a race allocates.
    constexpr size_t QUADS = 2048;
    _vertices.reserve(QUADS * 4);
    EnsureIndices(QUADS);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    _vboBytes = QUADS * 4 * sizeof(Vertex);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vboBytes), nullptr, GL_STREAM_DRAW);
    glBindVertexArray(0);

    constexpr int SIZE = 64;
    // All texels start as opaque white and the loop writes only alpha, so the spot takes its
    // colour from the material and the particle.
    std::vector<uint8_t> texels(static_cast<size_t>(SIZE) * SIZE * 4, 255);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / SIZE * 2.0f - 1.0f;
            float dy = (static_cast<float>(y) + 0.5f) / SIZE * 2.0f - 1.0f;
            float r = std::sqrt(dx * dx + dy * dy);
            // Alpha falls smoothly from centre to rim: halfway out a is 0.5, which gives 0.25 * 2
            // * 255, stored as 127. In the corners r exceeds 1 and the clamp makes them fully
            // clear.
            float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            texels[(static_cast<size_t>(y) * SIZE + x) * 4 + 3] =
                static_cast<uint8_t>(a * a * (3.0f - 2.0f * a) * 255.0f);
        }
    _puff = UploadProceduralTexture(SIZE, GL_RGBA8, GL_RGBA, texels.data(), GL_CLAMP_TO_EDGE);
    return true;
}

void ParticleRenderer::EnsureIndices(size_t quads) {
    if (quads <= _indexQuads) return;
    // Grows to at least double, so a slowly rising count does not upload anew each frame: with
    // room for 2048, asking for 2100 makes 4096. The pattern depends only on the quad's number, so
    // what is there never needs rewriting for new particles.
    size_t want = std::max(quads, _indexQuads * 2);
    _indices.resize(want * 6);
    for (size_t q = 0; q < want; ++q) {
        // Four vertices make one quad: quad 1 gets the indices 4, 5, 6 and 4, 6, 7.
        auto v = static_cast<uint32_t>(q * 4);
        // Seen from the camera, clockwise like every other surface (culling is off anyway).
        const uint32_t quad[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
        std::copy(quad, quad + 6, _indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    // The buffer is reached through the vertex array's own element binding. Afterwards no array is
    // bound, which is why Upload has to come after this call.
    glBindVertexArray(_vao);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(uint32_t)), _indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    _indexQuads = want;
}

void ParticleRenderer::Draw(const engine::Camera& camera, const engine::Matrix4x4& viewProj, int fogMode,
                            const Vector3& fogParams, const engine::Color& fogColor) {
    // Reset ahead of the early returns, so a frame without particles reports zero quads.
    _quads = 0;
    const std::vector<engine::ParticleSystem*>& systems = engine::ParticleRegistry::Systems();
    if (systems.empty()) return;
    engine::Transform* view = camera.transform();
    Vector3 eye = view->position(), forward = view->forward(), right = view->right(), up = view->up();

    _order.clear();
    size_t total = 0;
    for (engine::ParticleSystem* s : systems) {
        if (s->particleCount() <= 0 || !s->material.Get()) continue;
        engine::GameObject* go = s->gameObject();
        // One mask bit per layer: an object on layer 3 is drawn when the bit of value 8 is set.
        if (!go || (camera.cullingMask & (1u << static_cast<uint32_t>(go->layer()))) == 0) continue;
        // Squared distance is enough for ordering. It is measured to the system's object, so
        // particles within one system keep their stored order.
        _order.push_back({(go->transform()->position() - eye).sqrMagnitude(), s});
        total += static_cast<size_t>(s->particleCount());
    }
    if (_order.empty()) return;
    // The sorting order set on the system wins over distance; among equals the far ones are drawn
    // first, as blending needs.
    std::sort(_order.begin(), _order.end(), [](const Entry& a, const Entry& b) {
        if (a.system->sortingOrder != b.system->sortingOrder) return a.system->sortingOrder < b.system->sortingOrder;
        return a.distance > b.distance;
    });

    // Every quad of the frame in one buffer; each system draws its own range.
    _vertices.resize(total * 4);
    size_t q = 0;
    for (const Entry& entry : _order) {
        const engine::ParticleSystem& s = *entry.system;
        engine::Matrix4x4 toWorld = s.ParticlesToWorld();
        const engine::ParticleSystem::Particle* particles = s.particles();
        for (int32_t i = 0; i < s.particleCount(); ++i, ++q) {
            const engine::ParticleSystem::Particle& p = particles[i];
            Vector3 centre = toWorld.MultiplyPoint3x4(p.position);
            float half = p.size * 0.5f, angle = p.rotation * engine::Mathf::Deg2Rad;
            float c = std::cos(angle), sn = std::sin(angle);
            // The camera's axes, turned by the particle's angle and scaled to half its size. At 90
            // degrees r becomes up * half and u becomes -right * half.
            Vector3 r = (right * c + up * sn) * half, u = (up * c - right * sn) * half;
            // Bottom left, top left, top right, bottom right: the order has to agree with uvs and
            // with the index pattern in EnsureIndices.
            const Vector3 corners[4] = {centre - r - u, centre - r + u, centre + r + u, centre + r - u};
            const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (int k = 0; k < 4; ++k) {
                Vertex& v = _vertices[q * 4 + static_cast<size_t>(k)];
                v.position[0] = corners[k].x;
                v.position[1] = corners[k].y;
                v.position[2] = corners[k].z;
                v.uv[0] = uvs[k][0];
                v.uv[1] = uvs[k][1];
                v.color[0] = p.color.r;
                v.color[1] = p.color.g;
                v.color[2] = p.color.b;
                v.color[3] = p.color.a;
            }
        }
    }
    EnsureIndices(total);
    Upload();
    SetUp(viewProj, eye, forward, fogMode, fogParams, fogColor);
    size_t first = 0;
    for (const Entry& entry : _order) {
        const engine::ParticleSystem& s = *entry.system;
        const engine::Material& m = *s.material.Get();
        // A substring match: "Additive" anywhere in the shader's name selects adding, and any
        // other name blends.
        bool additive = std::string_view(m.shader()).find("Additive") != std::string_view::npos;
        engine::Color color = m.HasProperty(engine::Material::COLOR_ID) ? m.color() : engine::Color::white();
        const engine::Texture2D* texture = m.mainTexture();
        auto count = static_cast<size_t>(s.particleCount());
        DrawQuads(first, count, additive, color, texture ? _textures.Get(texture) : _puff);
        // Moves on by the same counts that filled the vertices, so each range starts where the
        // previous system's ended.
        first += count;
        _quads += static_cast<int>(count);
    }
    TearDown();
}

void ParticleRenderer::WarmUp(const engine::Matrix4x4& viewProj, int fogMode, const Vector3& fogParams,
                              const engine::Color& fogColor, GLuint materialTexture) {
    _vertices.assign(4, Vertex{{0, 0, 0.5f}, {0, 0}, {255, 255, 255, 255}});
    // Under an identity matrix this quad reaches past the clip square on two sides and so covers
    // the whole viewport.
    const float corners[4][2] = {{-1, -1}, {-1, 3}, {3, 3}, {3, -1}};
    for (size_t k = 0; k < 4; ++k) {
        _vertices[k].position[0] = corners[k][0];
        _vertices[k].position[1] = corners[k][1];
    }
    EnsureIndices(1);
    Upload();
    SetUp(viewProj, Vector3(0, 0, -1), Vector3(0, 0, 1), fogMode, fogParams, fogColor);
    // Both textures with both blends make four draws of the same quad.
    for (GLuint texture : {_puff, materialTexture})
        for (bool additive : {false, true}) DrawQuads(0, 1, additive, engine::Color::white(), texture);
    TearDown();
    // Clearing keeps the reserved memory for the first real frame.
    _vertices.clear();
}

void ParticleRenderer::Upload() {
    // Left bound on purpose, because DrawQuads draws from it; TearDown unbinds it.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    UploadStreamData(_vboBytes, _vertices.data(), _vertices.size() * sizeof(Vertex));
}

void ParticleRenderer::SetUp(const engine::Matrix4x4& viewProj, const Vector3& eye, const Vector3& forward,
                             int fogMode, const Vector3& fogParams, const engine::Color& fogColor) {
    _program.Use();
    glUniformMatrix4fv(_viewProj, 1, GL_FALSE, viewProj.m);
    glUniform3f(_cameraPos, eye.x, eye.y, eye.z);
    glUniform3f(_cameraForward, forward.x, forward.y, forward.z);
    glUniform1i(_fogMode, fogMode);
    glUniform3f(_fogParams, fogParams.x, fogParams.y, fogParams.z);
    glUniform3f(_fogColor, fogColor.r, fogColor.g, fogColor.b);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    // Depth is tested but not written: solid things hide particles, while particles do not cut
    // holes into each other.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
}

void ParticleRenderer::DrawQuads(size_t first, size_t count, bool additive, const engine::Color& color,
                                 GLuint texture) {
    // Alpha stays as it is: the window's picture is opaque.
    if (additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUniform4f(_color, color.r, color.g, color.b, color.a);
    glUniform1i(_additive, additive ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The offset is in bytes: a range starting at quad 10 begins at 10 * 6 * 4 = 240.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(first * 6 * sizeof(uint32_t)));
}

void ParticleRenderer::TearDown() {
    glDisable(GL_BLEND);
    // Depth writes must come back on, since even a depth clear obeys this mask.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

}  // namespace desktop
