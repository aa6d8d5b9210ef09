/*
 * Gathers clipped polygons into one indexed triangle list and writes it to a mesh. AddPolygon
 * passes each corner to AddVertex, which asks FindVertex for a close earlier vertex and files a
 * new one through Insert if there is none. The four public lists, the cell table and the chains in
 * _next all describe the same vertices and must change together. A build runs AddPolygon any
 * number of times, then Push, then ToMesh.
 */
#include "game/progression/decals/MeshBuilder.h"

#include <cmath>

namespace Decals {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace {
float Lerp01(float a, float b, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return a + (b - a) * t;
}
}  // namespace

MeshBuilder::MeshBuilder() { _cells.resize(1024); }

// Cuts the polygon into a fan around its first corner: four corners give triangles 0,1,2 and
// 0,2,3, in the polygon's own winding. That is right only for convex polygons. Inner corners pass
// through AddVertex twice, and the second time get the same index back.
void MeshBuilder::AddPolygon(const std::vector<Vector3>& polygon, const Vector3& normal, const Rect& rect) {
    if (polygon.empty()) return;
    const int32_t i0 = AddVertex(polygon[0], normal, rect);
    for (size_t k = 2; k < polygon.size(); ++k) {
        const int32_t i1 = AddVertex(polygon[k - 1], normal, rect);
        const int32_t i2 = AddVertex(polygon[k], normal, rect);
        indices.push_back(i0);
        indices.push_back(i1);
        indices.push_back(i2);
    }
}

int32_t MeshBuilder::AddVertex(const Vector3& vertex, const Vector3& normal, const Rect& rect) {
    const int32_t j = FindVertex(vertex);
    if (j != -1) {
        // A merged vertex keeps its first position and texture coordinate; only the normal blends.
        // The blend is renormalised each time, so later normals weigh more: x, then y, then z
        // gives (0.5, 0.5, 0.71).
        normals[static_cast<size_t>(j)] = (normals[static_cast<size_t>(j)] + normal).normalized();
        return j;
    }
    vertices.push_back(vertex);
    normals.push_back(normal);
    AddTexCoord(vertex, rect);
    const auto index = static_cast<int32_t>(vertices.size() - 1);
    Insert(index);
    return index;
}

int32_t MeshBuilder::FindVertexLinear(const Vector3& vertex) const {
    for (size_t i = 0; i < vertices.size(); ++i)
        if (Vector3::Distance(vertices[i], vertex) < MERGE_DISTANCE) return static_cast<int32_t>(i);
    return -1;
}

// Rounds down rather than towards zero, so cells stay equally wide across the origin: -0.01 falls
// in cell -1 and 0.01 in cell 0.
int32_t MeshBuilder::CellOf(float v) { return static_cast<int32_t>(std::floor(v / CELL)); }

size_t MeshBuilder::Slot(int32_t x, int32_t y, int32_t z) const {
    uint64_t h = static_cast<uint32_t>(x) * 0x9E3779B1ull ^ static_cast<uint32_t>(y) * 0x85EBCA77ull ^
                 static_cast<uint32_t>(z) * 0xC2B2AE3Dull;
    // Folds higher bits into the low ones, since the mask below keeps only those. The mask reaches
    // every slot only while the table size is a power of two.
    h ^= h >> 15;
    return static_cast<size_t>(h) & (_cells.size() - 1);
}

// Probes slot after slot from the hashed one, as Insert does. A stale stamp ends the search, which
// is sound because single cells are never removed. Insert keeps at least half the table empty, so
// the loop ends.
const MeshBuilder::Cell* MeshBuilder::FindCell(int32_t x, int32_t y, int32_t z) const {
    for (size_t s = Slot(x, y, z);; s = (s + 1) & (_cells.size() - 1)) {
        const Cell& c = _cells[s];
        if (c.stamp != _stamp) return nullptr;
        if (c.x == x && c.y == y && c.z == z) return &c;
    }
}

int32_t MeshBuilder::FindVertex(const Vector3& vertex) const {
    if (!_hashed) return FindVertexLinear(vertex);
    // Cells are wider than the ball of candidates: it spans at most two per axis.
    const int32_t x0 = CellOf(vertex.x - MERGE_DISTANCE), x1 = CellOf(vertex.x + MERGE_DISTANCE);
    const int32_t y0 = CellOf(vertex.y - MERGE_DISTANCE), y1 = CellOf(vertex.y + MERGE_DISTANCE);
    const int32_t z0 = CellOf(vertex.z - MERGE_DISTANCE), z1 = CellOf(vertex.z + MERGE_DISTANCE);
    int32_t best = -1;
    for (int32_t z = z0; z <= z1; ++z)
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                const Cell* cell = FindCell(x, y, z);
                // Chains run oldest first: the first match of a cell is its earliest, and nothing
                // at or past the best so far can win.
                for (int32_t i = cell ? cell->head : -1; i != -1 && (best == -1 || i < best);
                     i = _next[static_cast<size_t>(i)]) {
                    const Vector3& v = vertices[static_cast<size_t>(i)];
                    // The squared distance rules out the far ones without a root; the rest are
                    // decided exactly as the list search decides them.
                    if ((v - vertex).sqrMagnitude() >= NEAR_SQUARED) continue;
                    if (Vector3::Distance(v, vertex) < MERGE_DISTANCE) {
                        best = i;
                        break;
                    }
                }
            }
    return best;
}

void MeshBuilder::Insert(int32_t index) {
    if (!_hashed) return;
    // With 1024 slots this doubles the table once 512 are used. Grow refiles only the vertices
    // before this one; the code below then files it in the new table.
    if ((_used + 1) * 2 > _cells.size()) Grow(index);
    const Vector3& v = vertices[static_cast<size_t>(index)];
    const int32_t x = CellOf(v.x), y = CellOf(v.y), z = CellOf(v.z);
    _next.resize(vertices.size(), -1);
    for (size_t s = Slot(x, y, z);; s = (s + 1) & (_cells.size() - 1)) {
        Cell& c = _cells[s];
        if (c.stamp != _stamp) {
            c = {x, y, z, index, index, _stamp};
            _next[static_cast<size_t>(index)] = -1;
            ++_used;
            return;
        }
        if (c.x == x && c.y == y && c.z == z) {
            // Links run from older to newer, so appending at the tail keeps the chain in rising
            // index order, which FindVertex needs to stop at its first match.
            _next[static_cast<size_t>(c.tail)] = index;
            _next[static_cast<size_t>(index)] = -1;
            c.tail = index;
            return;
        }
    }
}

void MeshBuilder::Grow(int32_t count) {
    _cells.assign(_cells.size() * 2, Cell{});
    ++_stamp;
    _used = 0;
    // Re-inserting in list order rebuilds every chain oldest first, as before.
    for (int32_t i = 0; i < count; ++i) Insert(i);
}

// Maps -0.5..0.5 in the sticker's space onto the rect, clamped at its edges: with xMin 0.25 and
// xMax 0.75, x = 0 gives 0.5.
void MeshBuilder::AddTexCoord(const Vector3& vertex, const Rect& rect) {
    texCoords.emplace_back(Lerp01(rect.xMin(), rect.xMax(), vertex.x + 0.5f),
                           Lerp01(rect.yMin(), rect.yMax(), vertex.y + 0.5f));
}

// Moves vertices without refiling them, so the cells still describe the old positions. Adding
// vertices after this and before Clear would merge against the wrong cells.
void MeshBuilder::Push(float distance) {
    for (size_t i = 0; i < vertices.size(); ++i) vertices[i] += normals[i] * distance;
}

void MeshBuilder::ToMesh(engine::Mesh& mesh) {
    // Emptied before the check, so a build that caught no triangles leaves an empty mesh instead
    // of the previous picture.
    mesh.Clear();
    if (indices.empty()) return;
    mesh.vertices = vertices;
    mesh.normals = normals;
    mesh.uv = texCoords;
    mesh.uv2 = texCoords;
    mesh.triangles = indices;
    mesh.RecalculateBounds();
    mesh.MarkChanged();
    Clear();
}

void MeshBuilder::Clear() {
    vertices.clear();
    normals.clear();
    texCoords.clear();
    indices.clear();
    _next.clear();
    ++_stamp;  // every cell empty at once, without touching them
    _used = 0;
}

}  // namespace Decals
