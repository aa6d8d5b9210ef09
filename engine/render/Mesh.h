#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Triangle mesh data: shared by renderers (drawn by the desktop) and mesh colliders.
// Every per-vertex array is either empty or as long as `vertices`.
class Mesh final : public Object {
public:
    explicit Mesh(std::string name = "Mesh") : Object(std::move(name)) {}

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Vector2> uv2;
    std::vector<Color> colors;
    std::vector<int32_t> triangles;  // three indices per triangle
    // Whether scripts may read the arrays back (mesh colliders and authoring tools need it).
    bool isReadable = true;

    const Bounds& bounds() const { return _bounds; }
    void SetBounds(const Bounds& b) { _bounds = b; }
    void RecalculateBounds();
    // Smooth normals: area-weighted average of the faces around each vertex.
    void RecalculateNormals();
    void Clear();
    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    // Bumped on every change the desktop must upload again.
    uint32_t version() const { return _version; }
    void MarkChanged() { ++_version; }
    // True when every index is inside the vertex array and per-vertex arrays fit.
    bool IsValid(std::string* problem = nullptr) const;

private:
    Bounds _bounds;
    uint32_t _version = 1;
};

}  // namespace engine
