/*
 * Gives the render tests a box mesh and a small reader for component fields. AddComponent feeds
 * each JSON field to the type's reader with the field name on the pointer stack, so that errors
 * can say where they arose. References met on the way are parked by DeferReference and assigned by
 * Resolve, which has to be called after the assets table is filled.
 */
#include "RenderTestSupport.h"

namespace rendertest {

using namespace engine;

std::unique_ptr<Mesh> MakeBox(const Vector3& mn, const Vector3& mx) {
    auto m = std::make_unique<Mesh>("Box");
    // Bits 0, 1 and 2 of i choose the maximum of x, y and z, so corner 5 is (max, min, max). The
    // triangle list depends on this numbering.
    for (int i = 0; i < 8; ++i) m->vertices.emplace_back(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z);
    m->triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                    2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    m->RecalculateBounds();
    return m;
}

void ReadContext::Error(std::string_view what) { errors.push_back(Pointer() + ": " + std::string(what)); }

std::string ReadContext::Pointer() const {
    std::string p;
    for (const auto& t : _pointer) p += "/" + t;
    return p;
}

void ReadContext::DeferReference(const nlohmann::json& value, std::function<std::string(Object*)> assign) {
    // The path is stored as text because the pointer stack will have changed by the time Resolve
    // reports a problem.
    _deferred.push_back({value, Pointer(), std::move(assign)});
}

void ReadContext::Resolve() {
    for (Deferred& d : _deferred) {
        // A value that is not an object with an "asset" key reaches assign as a null target; an
        // unknown name skips assign.
        Object* target = nullptr;
        if (d.value.is_object() && d.value.contains("asset")) {
            auto it = assets.find(d.value["asset"].get<std::string>());
            if (it == assets.end()) {
                errors.push_back(d.pointer + ": no asset " + d.value["asset"].dump());
                continue;
            }
            target = it->second;
        }
        std::string problem = d.assign(target);
        if (!problem.empty()) errors.push_back(d.pointer + ": " + problem);
    }
    _deferred.clear();
}

Component* ReadContext::AddComponent(GameObject* go, std::string_view type, const nlohmann::json& fields) {
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) {
        errors.push_back("unknown type " + std::string(type));
        return nullptr;
    }
    Component* c = go->AddComponent(*info);
    if (!c) {
        errors.push_back("type " + std::string(type) + " cannot be added");
        return nullptr;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        PushPointer(it.key());
        info->ReadContentField(static_cast<Component*>(c), it.key(), it.value(), *this);
        PopPointer();
    }
    return c;
}

}  // namespace rendertest
