/*
 * Keeps material slots apart from the private copies that may fill them, and works out when a
 * renderer counts as drawn. Slots are handles that own nothing; _instances owns the copies, and
 * the setters drop those that no slot refers to any more. Activation, enabling and batching all go
 * through Refresh, which calls the subclass only when the combined result changes.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Reflect.h"

namespace engine {

// "sharedMaterials" in content. A copy of an object whose renderer made its own materials gets
// its own copies of them, so that it keeps its look when the original goes.
class RendererMaterialsField final : public FieldInfo {
public:
    RendererMaterialsField() : FieldInfo("sharedMaterials", FieldRole::Authored) {}
    void Copy(void* dst, const void* src) const override {
        Renderer* d = Self(dst);
        const Renderer* s = Self(src);
        // Copying onto itself would clear the slots and destroy the owned materials before they
        // were read.
        if (d == s) return;
        d->_materials.clear();
        d->_instances.clear();
        for (const Handle<Material>& h : s->_materials) {
            Material* m = h.Get();
            if (m && s->OwnsMaterial(m)) {
                d->_instances.push_back(std::make_unique<Material>(*m));
                d->_materials.emplace_back(d->_instances.back().get());
            } else {
                d->_materials.push_back(h);
            }
        }
    }
    void Remap(void*, const RemapTable&) const override {}
    bool Read(void* obj, const nlohmann::json& value, FieldReadContext& ctx) const override {
        Renderer* r = Self(obj);
        r->_instances.clear();
        return FieldTraits<std::vector<Handle<Material>>>::Read(r->_materials, value, ctx);
    }
    std::string Describe(const void* obj) const override {
        return FieldTraits<std::vector<Handle<Material>>>::Describe(Self(obj)->_materials);
    }
    void Hash(const void* obj, StateHasher& h) const override {
        FieldTraits<std::vector<Handle<Material>>>::Hash(Self(obj)->_materials, h);
    }

private:
    // The void pointer must have been made from a Component*, so it goes back to that type before
    // the downcast; a direct cast to Renderer* would skip any pointer adjustment between the two.
    static Renderer* Self(void* p) { return static_cast<Renderer*>(static_cast<Component*>(p)); }
    static const Renderer* Self(const void* p) {
        return static_cast<const Renderer*>(static_cast<const Component*>(p));
    }
};

TR_REGISTER_TYPE(Renderer, Behaviour) {
    TypeOf<Renderer>().fields.push_back(std::make_unique<RendererMaterialsField>());
    TR_FIELD(lightmapIndex);
    TR_FIELD(sortingOrder);
    TR_FIELD(shadowCastingMode);
    TR_FIELD(receiveShadows);
}

Renderer::~Renderer() = default;

void Renderer::OnHierarchyActiveChanged(bool active) {
    _hierarchyActive = active;
    Refresh();
}

void Renderer::OnEnabledChanged() { Refresh(); }

void Renderer::SetInBatch(bool inBatch) {
    _inBatch = inBatch;
    Refresh();
}

void Renderer::Refresh() {
    bool drawn = _hierarchyActive && enabled() && !_inBatch;
    if (drawn == _drawn) return;
    // Stored before the call, so isDrawn() already gives the new state inside OnDrawnChanged.
    _drawn = drawn;
    OnDrawnChanged(drawn);
}

Material* Renderer::sharedMaterial() const { return _materials.empty() ? nullptr : _materials[0].Get(); }

void Renderer::SetSharedMaterial(Material* m) {
    if (_materials.empty())
        _materials.emplace_back(m);
    else
        _materials[0] = m;
    FreeUnusedInstances();
}

void Renderer::SetSharedMaterials(const std::vector<Handle<Material>>& materials) {
    if (&materials != &_materials) _materials = materials;
    FreeUnusedInstances();
}

bool Renderer::OwnsMaterial(const Material* m) const {
    if (!m) return false;
    for (const auto& i : _instances)
        if (i.get() == m) return true;
    return false;
}

// Slots holding the same shared material each get a separate copy: with [M, M], materials() makes
// two. A slot that already holds a copy is returned as it is, so repeated calls make no more.
Material* Renderer::InstanceOf(size_t slot) {
    Material* m = _materials[slot].Get();
    if (!m || OwnsMaterial(m)) return m;
    auto copy = std::make_unique<Material>(*m);
    copy->SetName(m->name() + " (Instance)");
    // The slot takes the raw pointer before the move, which leaves `copy` null.
    _materials[slot] = copy.get();
    _instances.push_back(std::move(copy));
    return _materials[slot].Get();
}

Material* Renderer::material() { return _materials.empty() ? nullptr : InstanceOf(0); }

const std::vector<Handle<Material>>& Renderer::materials() {
    for (size_t i = 0; i < _materials.size(); ++i) InstanceOf(i);
    return _materials;
}

// A copy held by two slots goes only when both have let go of it, so this must run after the slots
// are changed.
void Renderer::FreeUnusedInstances() {
    auto unused = [this](const std::unique_ptr<Material>& inst) {
        for (const Handle<Material>& h : _materials)
            if (h.Get() == inst.get()) return false;
        return true;
    };
    _instances.erase(std::remove_if(_instances.begin(), _instances.end(), unused), _instances.end());
}

}  // namespace engine
