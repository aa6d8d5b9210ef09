/*
 * Finds the mesh to draw through a cached handle to the filter, and lists the renderer in the
 * registry while it is drawn. Mesh and bounds are looked up on each call, so a mesh swapped on the
 * filter shows at once.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

TR_REGISTER_TYPE(MeshRenderer, Renderer) {}

MeshRenderer::~MeshRenderer() {
    if (_registryIndex >= 0) RenderRegistry::Remove(this);
}

void MeshRenderer::OnAttached() { _filter = GetComponent<MeshFilter>(); }

void MeshRenderer::OnDrawnChanged(bool drawn) {
    if (drawn)
        RenderRegistry::Add(this);
    else
        RenderRegistry::Remove(this);
}

MeshFilter* MeshRenderer::filter() const {
    MeshFilter* f = _filter.Get();
    // The filter went: look once for another one.
    if (!f && _filter.WasAssigned()) {
        _filter = GetComponent<MeshFilter>();
        f = _filter.Get();
    }
    return f;
}

Mesh* MeshRenderer::mesh() const {
    MeshFilter* f = filter();
    return f ? f->sharedMesh() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    Transform* t = transform();
    if (!t) return Bounds();
    Mesh* m = mesh();
    if (!m) return Bounds(t->position(), Vector3());
    const Matrix4x4& w = t->localToWorldMatrix();
    const Bounds& local = m->bounds();
    // Absolute matrix entries give the half size of the upright box around the turned one: extents
    // (1, 1, 1) turned 45 degrees about y become about (1.41, 1, 1.41).
    Vector3 extents;
    for (int r = 0; r < 3; ++r)
        extents[r] = std::fabs(w(r, 0)) * local.extents.x + std::fabs(w(r, 1)) * local.extents.y +
                     std::fabs(w(r, 2)) * local.extents.z;
    // Bounds takes a full size, hence the doubling.
    return Bounds(w.MultiplyPoint3x4(local.center), extents * 2.0f);
}

}  // namespace engine
