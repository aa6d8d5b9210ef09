/*
 * Keeps a GL copy of each mesh it is asked for, in an entry indexed by the mesh's object slot. Get
 * compares the entry's generation and version with the mesh's and calls Upload when either has
 * moved on; Upload fills the buffers through WriteVertices and WriteIndices. The list of used
 * slots lets Sweep and Clear visit only the entries that may own GL objects. Uploading and freeing
 * both call GL, so the context must be current, also when the destructor runs Clear.
 */
#include "desktop/GpuMeshCache.h"

#include <cstddef>

#include "engine/core/Log.h"
#include "engine/render/Color32.h"
#include "engine/render/Mesh.h"

namespace desktop {

const GpuMesh* GpuMeshCache::Get(const engine::Mesh& mesh) {
    uint32_t slot = mesh.Slot();
    if (slot >= _slots.size()) _slots.resize(static_cast<size_t>(slot) + 1);
    GpuMesh& entry = _slots[slot];
    // Generation 0 marks a free entry. A slot taken over before Sweep ran still has the old
    // generation and is already in _used, so it is not listed twice.
    if (entry.generation != mesh.Generation()) {
        // A new mesh, or one that took over the slot of a destroyed one.
        if (entry.generation == 0) _used.push_back(slot);
        Free(entry);
        entry.generation = mesh.Generation();
        // Forces the upload below; this relies on a mesh's version never being 0.
        entry.version = 0;
    }
    if (entry.version != mesh.version()) {
        // Recorded before the upload for two reasons: a broken mesh is not tried again until its
        // version changes, and Upload can put back 0 to ask for another attempt.
        entry.version = mesh.version();
        if (!Upload(mesh, entry)) entry.indexCount = 0;
    }
    return entry.indexCount > 0 ? &entry : nullptr;
}

bool GpuMeshCache::Upload(const engine::Mesh& mesh, GpuMesh& entry) {
    std::string problem;
    if (!mesh.IsValid(&problem)) {
        engine::Log::Warning("Mesh \"" + mesh.name() + "\" is not drawn: " + problem);
        return false;
    }
    size_t n = mesh.vertices.size();
    if (n == 0 || mesh.triangles.empty()) return false;
    ++_uploads;

    // Lighting needs normals even where content left them out.
    const std::vector<engine::Vector3>* normals = &mesh.normals;
    if (mesh.normals.empty()) {
        // Member scratch, so its capacity is reused by the next mesh without normals.
        _normals.assign(n, engine::Vector3());
        for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
            auto a = static_cast<size_t>(mesh.triangles[t]), b = static_cast<size_t>(mesh.triangles[t + 1]),
                 c = static_cast<size_t>(mesh.triangles[t + 2]);
            // Left unnormalised on purpose: the cross product is twice the triangle's area long,
            // so large faces weigh more in the sum at a shared vertex.
            engine::Vector3 f =
                engine::Vector3::Cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
            _normals[a] += f;
            _normals[b] += f;
            _normals[c] += f;
        }
        // Vertices used by no triangle, or only by degenerate ones, sum to zero and get the up
        // vector instead of a division by zero.
        for (engine::Vector3& v : _normals) v = v.sqrMagnitude() > 0.0f ? v.normalized() : engine::Vector3::up();
        normals = &_normals;
    }

    if (!entry.vao) {
        glGenVertexArrays(1, &entry.vao);
        glGenBuffers(1, &entry.vbo);
        glGenBuffers(1, &entry.ibo);
        // The vertex array records the index buffer binding and the attribute layout, so this
        // setup runs once per entry. The vertex buffer must be bound before the attribute pointers
        // are set, as each captures the buffer bound at that moment.
        glBindVertexArray(entry.vao);
        glBindBuffer(GL_ARRAY_BUFFER, entry.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.ibo);
        auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glEnableVertexAttribArray(POSITION);
        glVertexAttribPointer(POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(NORMAL);
        glVertexAttribPointer(NORMAL, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(UV);
        glVertexAttribPointer(UV, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(COLOR);
        // Normalised: the shader sees bytes 0 to 255 as 0.0 to 1.0.
        glVertexAttribPointer(COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, color)));
    } else {
        glBindVertexArray(entry.vao);
        // Binding the vertex array brings back the index buffer but not GL_ARRAY_BUFFER, which is
        // not part of its state.
        glBindBuffer(GL_ARRAY_BUFFER, entry.vbo);
    }

    // Written straight into the buffers: a mesh larger than any before (scenery first met
    // mid-race) then costs no staging copy of ours to grow.
    const size_t indexCount = mesh.triangles.size();
    const auto vertexBytes = static_cast<GLsizeiptr>(n * sizeof(Vertex));
    const auto indexBytes = static_cast<GLsizeiptr>(indexCount * sizeof(uint32_t));
    // New storage under the same buffer names, so the vertex array stays valid when the mesh
    // changes size.
    glBufferData(GL_ARRAY_BUFFER, vertexBytes, nullptr, GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, nullptr, GL_STATIC_DRAW);
    const GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
    auto* vertices = static_cast<Vertex*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, vertexBytes, access));
    auto* indices = static_cast<uint32_t*>(glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, access));
    if (!vertices || !indices) {
        // Drivers that cannot map take a copy from us instead.
        if (vertices) glUnmapBuffer(GL_ARRAY_BUFFER);
        if (indices) glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
        _vertices.resize(n);
        _indices.resize(indexCount);
        WriteVertices(mesh, *normals, _vertices.data(), entry);
        WriteIndices(mesh, _indices.data());
        glBufferData(GL_ARRAY_BUFFER, vertexBytes, _vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, _indices.data(), GL_STATIC_DRAW);
    } else {
        WriteVertices(mesh, *normals, vertices, entry);
        WriteIndices(mesh, indices);
        // GL_FALSE here means the contents were lost while mapped.
        bool intact = glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
        // The unmap stands left of the && so that it runs even when the first buffer was lost.
        intact = glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER) == GL_TRUE && intact;
        if (!intact) {
            engine::Log::Warning("Mesh \"" + mesh.name() + "\" lost its buffers on upload; it is sent again");
            glBindVertexArray(0);
            // Undoes the version Get has just stored, so the next Get uploads again; until then
            // the mesh is not drawn.
            entry.version = 0;
            return false;
        }
    }
    glBindVertexArray(0);
    entry.indexCount = static_cast<GLsizei>(indexCount);
    return true;
}

// Needs at least one vertex and one normal per vertex, and room for all of them in `out`. The
// bounds are gathered in the same pass.
void GpuMeshCache::WriteVertices(const engine::Mesh& mesh, const std::vector<engine::Vector3>& normals, Vertex* out,
                                 GpuMesh& entry) {
    const size_t n = mesh.vertices.size();
    engine::Vector3 lo = mesh.vertices[0], hi = mesh.vertices[0];
    for (size_t i = 0; i < n; ++i) {
        Vertex v;
        const engine::Vector3& p = mesh.vertices[i];
        lo = engine::Vector3::Min(lo, p);
        hi = engine::Vector3::Max(hi, p);
        const engine::Vector3& nn = normals[i];
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.position[2] = p.z;
        v.normal[0] = nn.x;
        v.normal[1] = nn.y;
        v.normal[2] = nn.z;
        v.uv[0] = mesh.uv.empty() ? 0.0f : mesh.uv[i].x;
        v.uv[1] = mesh.uv.empty() ? 0.0f : mesh.uv[i].y;
        engine::Color32 c =
            mesh.colors.empty() ? engine::Color32(255, 255, 255, 255) : engine::Color32::FromColor(mesh.colors[i]);
        v.color[0] = c.r;
        v.color[1] = c.g;
        v.color[2] = c.b;
        v.color[3] = c.a;
        out[i] = v;  // whole: mapped memory is written, never read
    }
    entry.localBounds.SetMinMax(lo, hi);
}

void GpuMeshCache::WriteIndices(const engine::Mesh& mesh, uint32_t* out) {
    for (size_t i = 0; i < mesh.triangles.size(); ++i) out[i] = static_cast<uint32_t>(mesh.triangles[i]);
}

// Leaves generation and version alone: Get overwrites them, and Sweep resets the whole entry.
void GpuMeshCache::Free(GpuMesh& entry) {
    if (entry.vao) glDeleteVertexArrays(1, &entry.vao);
    if (entry.vbo) glDeleteBuffers(1, &entry.vbo);
    if (entry.ibo) glDeleteBuffers(1, &entry.ibo);
    entry.vao = entry.vbo = entry.ibo = 0;
    entry.indexCount = 0;
}

void GpuMeshCache::Sweep() {
    // Nothing was destroyed since the last sweep, so the list need not be walked.
    if (engine::Object::DestroyEpoch() == _sweptEpoch) return;
    _sweptEpoch = engine::Object::DestroyEpoch();
    size_t kept = 0;
    for (uint32_t slot : _used) {
        GpuMesh& entry = _slots[slot];
        if (engine::Object::Resolve(slot, entry.generation)) {
            // Compacts the list in place; `kept` never passes the read position. With slots 4, 7,
            // 9 and 7 destroyed, 9 moves to index 1 and the list shrinks to two.
            _used[kept++] = slot;
            continue;
        }
        Free(entry);
        // Back to generation 0, so that Get lists the slot again when a new mesh uses it.
        entry = GpuMesh();
    }
    _used.resize(kept);
}

void GpuMeshCache::Clear() {
    // Only listed slots can own GL objects; the rest of _slots is padding from the resize in Get.
    for (uint32_t slot : _used) Free(_slots[slot]);
    _used.clear();
    _slots.clear();
}

}  // namespace desktop
