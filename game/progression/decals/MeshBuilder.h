#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace Decals {

// Collects a sticker's mesh: positions in the sticker's space, merged normals, texture
// coordinates and triangles. Vertices closer than MERGE_DISTANCE share one index.
//
// FindVertex gives the first vertex in list order closer than MERGE_DISTANCE, as a linear search
// would (FindVertexLinear, kept as the reference), but through a hash of cells 4 * MERGE_DISTANCE
// wide: only the cells the merge distance reaches (one to eight, mostly one or two) are looked
// at, their chains oldest first, so a build no longer costs the square of its vertex count.
// Cells of 2x measured 15% slower on bench/sticker_build (eight cells per look-up); 3x to 6x came
// within a few percent of each other. The lists and the hash keep their room from build to build.
class MeshBuilder {
public:
    static constexpr float MERGE_DISTANCE = 0.01f;
    static constexpr float CELL = 4.0f * MERGE_DISTANCE;
    // A little above MERGE_DISTANCE squared: below it a candidate's exact distance is taken.
    static constexpr float NEAR_SQUARED = 1.001f * MERGE_DISTANCE * MERGE_DISTANCE;

    MeshBuilder();

    void AddPolygon(const std::vector<engine::Vector3>& polygon, const engine::Vector3& normal,
                    const engine::Rect& rect);
    int32_t AddVertex(const engine::Vector3& vertex, const engine::Vector3& normal, const engine::Rect& rect);
    int32_t FindVertex(const engine::Vector3& vertex) const;
    int32_t FindVertexLinear(const engine::Vector3& vertex) const;
    void AddTexCoord(const engine::Vector3& vertex, const engine::Rect& rect);
    void Push(float distance);
    void ToMesh(engine::Mesh& mesh);
    void Clear();
    // Off: FindVertex searches the list, for comparison.
    void SetHashed(bool hashed) { _hashed = hashed; }

    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Vector2> texCoords;
    std::vector<int32_t> indices;

private:
    struct Cell {
        int32_t x = 0, y = 0, z = 0;
        int32_t head = -1;  // the cell's oldest vertex; newer ones follow through _next
        int32_t tail = -1;  // its newest, where the next one is linked
        uint32_t stamp = 0;
    };
    static int32_t CellOf(float v);
    size_t Slot(int32_t x, int32_t y, int32_t z) const;
    const Cell* FindCell(int32_t x, int32_t y, int32_t z) const;
    void Insert(int32_t index);
    void Grow(int32_t count);

    std::vector<Cell> _cells;     // open addressing, power-of-two size
    std::vector<int32_t> _next;   // per vertex: the next older vertex of its cell
    uint32_t _stamp = 1;          // cells of older stamps are empty
    size_t _used = 0;
    bool _hashed = true;
};

}  // namespace Decals
