#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Mesh.h"

namespace engine {

// Holds the mesh that the MeshRenderer on the same object draws. Content sets "sharedMesh"
// ({"asset": ...} or {"art": ...}).
class MeshFilter final : public Component {
public:
    MeshFilter() = default;
    ~MeshFilter() override;

    Mesh* sharedMesh() const { return _mesh.Get(); }
    // Replacing this filter's own mesh (see mesh()) frees it: handles to it then read none.
    void SetSharedMesh(Mesh* mesh);
    // This filter's own mesh, made on first access: a copy of the shared mesh, or an empty mesh
    // when there is none. It then is the shared mesh too, and lives as long as this filter does
    // or until another mesh replaces it.
    Mesh* mesh();
    void SetMesh(Mesh* mesh) { SetSharedMesh(mesh); }
    bool OwnsMesh() const { return _owned && _mesh.Get() == _owned.get(); }

protected:
    void OnAttached() override;

private:
    friend class MeshFilterMeshField;
    Handle<Mesh> _mesh;
    std::unique_ptr<Mesh> _owned;
};

}  // namespace engine
