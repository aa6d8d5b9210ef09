#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "desktop/ShaderProgram.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class ParticleSystem;
}  // namespace engine

namespace desktop {

class GpuTextureCache;

// The CPU particle systems of ParticleRegistry as quads facing the camera, built on the CPU into
// one stream buffer: systems far to near, each with its material's texture (a soft round spot
// when it has none) and colour (alpha blended, or added when the shader's name says "Additive"),
// fogged like everything else.
class ParticleRenderer {
public:
    explicit ParticleRenderer(GpuTextureCache& textures) : _textures(textures) {}
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    bool Initialize(std::string& error);
    // Fog as the scene renderer set it up for this frame: mode (0 off), (start, end, density), colour.
    void Draw(const engine::Camera& camera, const engine::Matrix4x4& viewProj, int fogMode,
              const engine::Vector3& fogParams, const engine::Color& fogColor);

    int lastQuadCount() const { return _quads; }
    // One quad with each blend, with its own spot and with `materialTexture` (one as materials'
    // textures are uploaded), so that a software rasteriser compiles their pixel code now rather
    // than at the first puff of smoke in a race.
    void WarmUp(const engine::Matrix4x4& viewProj, int fogMode, const engine::Vector3& fogParams,
                const engine::Color& fogColor, GLuint materialTexture);

private:
    struct Vertex {
        float position[3];
        float uv[2];
        uint8_t color[4];
    };
    struct Entry {
        float distance;
        engine::ParticleSystem* system;
    };
    void EnsureIndices(size_t quads);
    void Upload();
    void SetUp(const engine::Matrix4x4& viewProj, const engine::Vector3& eye, const engine::Vector3& forward,
               int fogMode, const engine::Vector3& fogParams, const engine::Color& fogColor);
    void DrawQuads(size_t first, size_t count, bool additive, const engine::Color& color, GLuint texture);
    void TearDown();

    GpuTextureCache& _textures;
    ShaderProgram _program;
    GLint _viewProj = -1, _cameraPos = -1, _cameraForward = -1, _color = -1, _additive = -1, _mainTex = -1,
          _fogMode = -1, _fogParams = -1, _fogColor = -1;
    GLuint _vao = 0, _vbo = 0, _ibo = 0;
    GLuint _puff = 0;  // a soft round spot for materials without a texture
    size_t _vboBytes = 0;
    size_t _indexQuads = 0;
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<Entry> _order;
    int _quads = 0;
};

}  // namespace desktop
