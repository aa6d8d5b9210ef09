#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "desktop/GpuMeshCache.h"
#include "desktop/GpuTextureCache.h"
#include "desktop/ParticleRenderer.h"
#include "desktop/SceneTarget.h"
#include "desktop/ShaderProgram.h"
#include "desktop/ShadingLevel.h"
#include "desktop/SurfacePrograms.h"
#include "engine/core/EngineSystem.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class Material;
class Mesh;
class MeshRenderer;
class Texture2D;
}  // namespace engine

namespace desktop {

class FramePhases;

// Draws the engine's render data with OpenGL 3.3 in step 6 of the frame: for each camera by
// depth, the opaque queues front to back, blob shadows, the sky, then the transparent queues
// back to front and the particle systems, with one directional light, ambient light and fog from
// RenderSettings.
// Lighting is per vertex, so meshes should have a vertex wherever their shading should change.
//
// Winding follows the engine's left-handed world: a triangle is seen from the side where its
// corners run clockwise; materials may set "_Cull" (0 off, 1 front, 2 back, the default).
// Once the scene's meshes and textures are uploaded a frame allocates nothing.
class SceneRenderer final : public engine::EngineSystem {
public:
    SceneRenderer();
    ~SceneRenderer() override;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Builds the programs; needs the window's GL context to be current. A software rasteriser
    // gets no anisotropic filtering, which costs it more than the rest of the frame.
    bool Initialize(std::string& error, bool softwareRenderer = false);
    void Render() override;
    // After the game's own systems.
    int Order() const override { return 1000; }

    // Soft shadows under compact objects; also off at quality level 0.
    void SetBlobShadows(bool on) { _blobShadows = on; }
    bool blobShadows() const { return _blobShadows; }
    void SetClouds(bool on) { _clouds = on; }

    // What the current quality level turns on (read at the start of each frame).
    const ShadingLevel& shading() const { return _shading; }

    struct FrameCounts {
        int cameras = 0;
        int drawCalls = 0;
        int triangles = 0;
        int culled = 0;
        int shadows = 0;
        int particles = 0;
        int stateChanges = 0;  // programs, textures, vertex arrays, culling, blending and winding set
    };
    const FrameCounts& lastFrame() const { return _counts; }
    // Framebuffer kinds (window, offscreen, multisampled) that the warm-up pass has drawn into.
    int warmUps() const { return _warmUps; }
    // Surface programs linked now: those the quality level and the materials drawn so far use.
    int surfacePrograms() const { return _surfaces.builtCount(); }
    // Gathering and sorting go to the culling phase, the rest of the pass to draw submission.
    void SetPhases(FramePhases* phases) { _phases = phases; }
    GpuMeshCache& meshes() { return _meshes; }
    GpuTextureCache& textures() { return _textures; }

private:
    struct ShaderKind {
        bool known = false;
        bool skip = false;  // sky materials on a mesh draw nothing
        bool lit = true;
        bool blended = false;
        bool twoSided = false;
        float specular = 0.2f;
    };
    struct DrawItem {
        const engine::Matrix4x4* model;
        // Copied: the cache's entries move when it grows.
        GLuint vao;
        GLsizei indexCount;
        const engine::Material* material;
        // Copied, not pointed to: a shader first seen later in the same frame grows `_kinds`.
        bool twoSided;
        int32_t queue;
        int32_t sortingOrder;
        float distance;  // squared, camera to the nearest point of the bounds
        float specular;
        bool blended;
        uint8_t program;  // SurfacePrograms bits
    };
    // What a surface program was last given in the current pass.
    struct ProgramState {
        uint32_t pass = 0;
        const engine::Material* material = nullptr;
        uint32_t version = 0;
        float specular = 0.0f;
        bool blended = false;
    };
    struct BlobVertex {
        float position[3];
        float corner[3];  // x, y across the ellipse (-1..1), z strength
    };
    struct SkyUniforms {
        GLint viewProj, top, horizon, bottom, tint, rotation, clouds, cloudTex, sunDir, sunColor, fogMode, fogParams,
            fogColor;
    };
    struct BlobUniforms {
        GLint viewProj, cameraPos, cameraForward, fogMode, fogParams, fogColor;
    };
    // Per frame, from RenderSettings.
    struct Environment {
        engine::Vector3 lightDir;  // towards the light
        engine::Color lightColor;
        engine::Color ambientSky, ambientEquator, ambientGround;
        int fogMode = 0;
        engine::Vector3 fogParams;
        engine::Color fogColor;
        const engine::Material* sky = nullptr;
        engine::Color skyTop, skyHorizon, skyBottom, skyTint;
        float skyRotation = 0.0f;
        bool hasSun = false;
    };

    struct Viewport {
        int x = 0, y = 0, w = 0, h = 0;
    };
    Viewport ViewportOf(const engine::Camera& camera) const;
    bool HiddenByLaterCamera(size_t index) const;
    void RenderCamera(engine::Camera& camera);
    void Gather(engine::Camera& camera, const engine::Matrix4x4& viewProj, const engine::Vector3& cameraPos);
    void AddBlob(const engine::Matrix4x4& model, const engine::Bounds& local, const engine::Bounds& world,
                 const engine::Vector3& cameraPos);
    void DrawItems(size_t begin, size_t end);
    void UseSurface(uint8_t program);
    void DrawBlobs();
    void DrawSky(const engine::Matrix4x4& skyViewProj);
    void WarmUp(int framebufferKind);
    bool SurfacesToWarm(int framebufferKind) const;
    void ReadEnvironment();
    void MakeCloudTexture();
    void MakeSkyDome();
    const ShaderKind& KindOf(int32_t shaderId);
    void SetFog(GLint mode, GLint params, GLint color) const;

    SurfacePrograms _surfaces;
    ShaderProgram _sky;
    ShaderProgram _blob;
    SkyUniforms _ku{};
    BlobUniforms _bu{};
    GLuint _cloudTexture = 0;
    GLuint _skyVao = 0;
    GLuint _skyVbo = 0;
    GLuint _skyIbo = 0;
    GLsizei _skyIndexCount = 0;
    GLuint _blobVao = 0;
    GLuint _blobVbo = 0;
    size_t _blobCapacity = 0;

    GpuMeshCache _meshes;
    GpuTextureCache _textures;
    ParticleRenderer _particles{_textures};
    std::unique_ptr<engine::Material> _fallback;
    // What the warm-up pass draws with, uploaded as the scene's are but kept apart from them.
    GpuMeshCache _warmMeshes;
    GpuTextureCache _warmTextures;
    std::unique_ptr<engine::Mesh> _warmMesh;
    std::unique_ptr<engine::Texture2D> _warmTexture;
    std::unique_ptr<engine::Material> _warmPlain;
    std::unique_ptr<engine::Material> _warmTextured;
    GpuTextureCache* _drawTextures = &_textures;
    int _warmedKinds = 0;  // bits of framebuffer kinds
    int _preparedLevel = -1;  // the quality level the surface programs were made for
    int _warmUps = 0;
    uint32_t _pass = 0;  // camera or warm-up pass being drawn
    ProgramState _programStates[SurfacePrograms::COUNT];
    std::vector<ShaderKind> _kinds;
    std::vector<engine::Camera*> _cameras;
    std::vector<DrawItem> _items;
    std::vector<BlobVertex> _blobs;
    std::vector<float> _blobArea;  // one per patch, for drawing the largest first
    Environment _env;
    // The camera being drawn.
    engine::Matrix4x4 _viewProj;
    engine::Vector3 _cameraPos;
    engine::Vector3 _cameraForward;
    FrameCounts _counts;
    FramePhases* _phases = nullptr;
    SceneTarget _target;
    ShadingLevel _shading;
    float _scale = 1.0f;  // of the window's pixels, in the framebuffer being drawn
    double _cullSeconds = 0.0;
    int32_t _cullId = 0;
    int32_t _cutoffId = 0;
    int32_t _glossId = 0;
    int32_t _cloudsId = 0;
    bool _blobShadows = true;
    bool _software = false;
    bool _clouds = true;
    bool _initialized = false;
};

}  // namespace desktop
