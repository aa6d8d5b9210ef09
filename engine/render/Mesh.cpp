/*
 * Works out bounds and normals from a mesh's arrays, empties it, and checks that the arrays fit
 * together. The arrays are public and filled directly, which does not move the version, so a
 * caller that edits them must call MarkChanged; the recalculations and Clear do so themselves.
 * Bounds are stored, so they stay stale after a vertex edit until they are set or recalculated.
 */
#include "engine/render/Mesh.h"

#include <fmt/format.h>

#include "engine/core/Reflect.h"

namespace engine {

TR_REGISTER_TYPE(Mesh, void) {}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        _bounds = Bounds();
        MarkChanged();
        return;
    }
    Vector3 mn = vertices[0], mx = vertices[0];
    for (const Vector3& v : vertices) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    _bounds.SetMinMax(mn, mx);
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // A triangle naming a missing vertex is skipped, so this may run on a mesh that IsValid
        // rejects.
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount() || b >= vertexCount() || c >= vertexCount()) continue;
        // Left unnormalised: its length is twice the triangle's area, which gives the area
        // weighting.
        Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    // A vertex in no triangle, or whose faces cancel out, sums to zero and has no direction to
    // normalise.
    for (Vector3& n : normals) n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3::up();
    MarkChanged();
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    uv2.clear();
    colors.clear();
    triangles.clear();
    _bounds = Bounds();
    MarkChanged();
}

bool Mesh::IsValid(std::string* problem) const {
    auto fail = [&](std::string why) {
        if (problem) *problem = std::move(why);
        return false;
    };
    size_t n = vertices.size();
    if (!normals.empty() && normals.size() != n) return fail("normals do not match the vertices");
    if (!uv.empty() && uv.size() != n) return fail("uv does not match the vertices");
    if (!uv2.empty() && uv2.size() != n) return fail("uv2 does not match the vertices");
    if (!colors.empty() && colors.size() != n) return fail("colors do not match the vertices");
    if (triangles.size() % 3 != 0) return fail("the triangle list is not a multiple of three");
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= n)
            return fail(fmt::format("triangle index {} is out of range", i));
    return true;
}

}  // namespace engine
