/*
 * Manages which mesh an object shows, either a shared one or a private copy owned by the filter,
 * and how that choice is copied, read and hashed. The filter owns its mesh only while _mesh and
 * _owned name the same object, so code that changes one must settle the other.
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/Reflect.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

// "sharedMesh" in content. A copy of an object whose filter made its own mesh gets its own copy
// of that mesh, so that it keeps its shape when the original goes.
class MeshFilterMeshField final : public FieldInfo {
public:
    MeshFilterMeshField() : FieldInfo("sharedMesh", FieldRole::Authored) {}
    void Copy(void* dst, const void* src) const override {
        MeshFilter* d = Self(dst);
        const MeshFilter* s = Self(src);
        if (s->OwnsMesh()) {
            d->_owned = std::make_unique<Mesh>(*s->_owned);
            d->_mesh = d->_owned.get();
        } else {
            d->_owned.reset();
            d->_mesh = s->_mesh;
        }
    }
    void Remap(void*, const RemapTable&) const override {}
    bool Read(void* obj, const nlohmann::json& value, FieldReadContext& ctx) const override {
        MeshFilter* f = Self(obj);
        // Dropped before the read, so a failed read does not bring the private mesh back.
        f->_owned.reset();
        return FieldTraits<Handle<Mesh>>::Read(f->_mesh, value, ctx);
    }
    std::string Describe(const void* obj) const override {
        return FieldTraits<Handle<Mesh>>::Describe(Self(obj)->_mesh);
    }
    void Hash(const void* obj, StateHasher& h) const override { FieldTraits<Handle<Mesh>>::Hash(Self(obj)->_mesh, h); }

private:
    // The pointer stands for a Component, so it must go back through Component before narrowing to
    // MeshFilter.
    static MeshFilter* Self(void* p) { return static_cast<MeshFilter*>(static_cast<Component*>(p)); }
    static const MeshFilter* Self(const void* p) {
        return static_cast<const MeshFilter*>(static_cast<const Component*>(p));
    }
};

TR_REGISTER_TYPE(MeshFilter, Component) {
    TypeOf<MeshFilter>().fields.push_back(std::make_unique<MeshFilterMeshField>());
}

MeshFilter::~MeshFilter() = default;

void MeshFilter::OnAttached() {
    // Fills the renderer's cached filter if the renderer is already on the object.
    if (auto* r = GetComponent<MeshRenderer>()) r->_filter = this;
}

void MeshFilter::SetSharedMesh(Mesh* mesh) {
    _mesh = mesh;
    // Passing the filter's own mesh keeps it; another mesh, or null, frees it.
    if (_owned && _owned.get() != mesh) _owned.reset();
}

Mesh* MeshFilter::mesh() {
    if (OwnsMesh()) return _owned.get();
    Mesh* shared = _mesh.Get();
    std::unique_ptr<Mesh> copy = shared ? std::make_unique<Mesh>(*shared) : std::make_unique<Mesh>();
    copy->SetName((shared ? shared->name() : name()) + " Instance");
    _owned = std::move(copy);
    _mesh = _owned.get();
    return _owned.get();
}

}  // namespace engine
