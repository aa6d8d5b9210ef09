#pragma once

#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace engine {

// A collider made from a mesh's triangles. A non-convex mesh collides as its triangles and only
// on static colliders and kinematic bodies; on a moving (non-kinematic) body, or as a trigger, the
// convex hull of its vertices is used instead, with a warning. The mesh must be readable.
class MeshCollider final : public Collider {
public:
    Mesh* sharedMesh() const { return _sharedMesh.Get(); }
    void SetSharedMesh(Mesh* mesh);
    bool convex() const { return _convex; }
    void SetConvex(bool value);

    ColliderShapeKey ShapeKey() const override;
    Bounds LocalBounds() const override;

private:
    friend struct MeshColliderReflection;
    Handle<Mesh> _sharedMesh;
    bool _convex = false;
};

}  // namespace engine
