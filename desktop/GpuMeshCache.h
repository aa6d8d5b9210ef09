#pragma once

#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

#include "engine/math/Bounds.h"

namespace engine {
class Mesh;
}

namespace desktop {

// A mesh's copy on the GPU: one vertex array with its vertex and index buffers.
struct GpuMesh {
    uint32_t generation = 0;  // of the mesh object owning the slot; 0 while the entry is free
    uint32_t version = 0;     // the mesh version uploaded
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
    // Around the vertices as uploaded: culling does not trust bounds that content forgot to
    // recalculate.
    engine::Bounds localBounds;
};

// GPU copies of meshes, found by the mesh's object slot: uploaded on first use and again when
// the mesh's version moves; freed by Sweep once the mesh is gone. Steady frames allocate nothing.
class GpuMeshCache {
public:
    GpuMeshCache() = default;
    ~GpuMeshCache() { Clear(); }
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    // Vertex attribute locations every mesh program uses.
    static constexpr GLuint POSITION = 0;
    static constexpr GLuint NORMAL = 1;
    static constexpr GLuint UV = 2;
    static constexpr GLuint COLOR = 3;

    // None for a mesh without triangles or with broken arrays (reported once per version). Valid
    // until the next call: entries move when the cache grows.
    const GpuMesh* Get(const engine::Mesh& mesh);
    // Frees the copies of meshes destroyed since the last sweep.
    void Sweep();
    void Clear();

    uint64_t uploadCount() const { return _uploads; }
    size_t liveCount() const { return _used.size(); }

private:
    struct Vertex {
        float position[3];
        float normal[3];
        float uv[2];
        uint8_t color[4];
    };
    bool Upload(const engine::Mesh& mesh, GpuMesh& entry);
    static void WriteVertices(const engine::Mesh& mesh, const std::vector<engine::Vector3>& normals, Vertex* out,
                              GpuMesh& entry);
    static void WriteIndices(const engine::Mesh& mesh, uint32_t* out);
    static void Free(GpuMesh& entry);

    std::vector<GpuMesh> _slots;
    std::vector<uint32_t> _used;
    std::vector<Vertex> _vertices;   // only where the driver cannot map buffers
    std::vector<uint32_t> _indices;
    std::vector<engine::Vector3> _normals;
    uint64_t _uploads = 0;
    uint64_t _sweptEpoch = 0;
};

}  // namespace desktop
