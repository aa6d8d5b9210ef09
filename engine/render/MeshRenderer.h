#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshFilter;

// Draws the mesh of the MeshFilter on the same object with its material slots (one per
// sub-mesh; a single slot covers the whole mesh).
class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;
    ~MeshRenderer() override;

    MeshFilter* filter() const;
    Mesh* mesh() const;
    // The mesh's bounds carried through the object's world matrix; without a mesh, an empty box
    // at the object's position.
    Bounds bounds() const override;

protected:
    void OnAttached() override;
    void OnDrawnChanged(bool drawn) override;

private:
    friend class MeshFilter;
    friend class RenderRegistry;
    mutable Handle<MeshFilter> _filter;
    int32_t _registryIndex = -1;
};

}  // namespace engine
