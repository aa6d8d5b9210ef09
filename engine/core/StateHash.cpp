/*
 * Boils the running state down to one 64-bit number by feeding it through a single StateHasher.
 * Compute hands the root objects of each scene to HashTree, which recurses through their children,
 * and then adds the systems, the random generator and the registered sources. Objects carrying
 * StateHashExcluded are dropped along with their whole subtree. The result depends on the order of
 * the bytes, so reordering or adding a write changes the number for an unchanged state.
 */
#include "engine/core/StateHash.h"

#include <array>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StateHashExcluded.h"
#include "engine/core/StateHasher.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {

constexpr size_t MAX_SOURCES = 16;
// Filled from the front by AddSource; the first g_sourceCount entries are non-null, so Compute
// calls them unchecked.
std::array<StateHash::Source, MAX_SOURCES> g_sources{};
size_t g_sourceCount = 0;

// Climbs from the object to its root and ends with the scene name. The sibling index separates
// siblings that share a name.
void HashPlaceOf(const GameObject& go, StateHasher& h) {
    for (const Transform* t = go.transform(); t; t = t->parent()) {
        const GameObject* level = t->gameObject();
        h.Text(level ? std::string_view(level->name()) : std::string_view());
        h.I32(t->GetSiblingIndex());
    }
    const Scene* scene = go.scene();
    h.Text(scene ? std::string_view(scene->name()) : std::string_view());
}

bool Hashed(const GameObject& go) { return go.GetComponent<StateHashExcluded>() == nullptr; }

int32_t ComponentIndex(const GameObject& go, const Component* c) {
    const auto& list = go.Components();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == c) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

// A null source, or one added when the table is full, is ignored.
void StateHash::AddSource(Source source) {
    if (source && g_sourceCount < MAX_SOURCES) g_sources[g_sourceCount++] = source;
}

// The leading number tells null, object, component and anything else apart before any path or name
// is written.
void HashObjectPlace(const Object* object, StateHasher& h) {
    if (!object) {
        h.U32(0);
        return;
    }
    if (const auto* go = dynamic_cast<const GameObject*>(object)) {
        h.U32(1);
        HashPlaceOf(*go, h);
    } else if (const auto* c = dynamic_cast<const Component*>(object)) {
        h.U32(2);
        const GameObject* owner = c->gameObject();
        // A component without an owner contributes its kind number alone.
        if (owner) {
            HashPlaceOf(*owner, h);
            h.I32(ComponentIndex(*owner, c));
        }
    } else {
        h.U32(3);
        h.Text(object->name());
    }
}

// Does not test the object itself for the exclusion marker; Compute and the recursion below do so
// before calling.
void StateHash::HashTree(const GameObject& go, StateHasher& h) {
    h.Text(go.name());
    h.Text(go.tag());
    h.I32(go.layer());
    h.Bool(go.activeSelf());
    const Transform* t = go.transform();
    const Vector3 p = t->localPosition();
    const Quaternion r = t->localRotation();
    const Vector3 s = t->localScale();
    h.F32(p.x), h.F32(p.y), h.F32(p.z);
    h.F32(r.x), h.F32(r.y), h.F32(r.z), h.F32(r.w);
    h.F32(s.x), h.F32(s.y), h.F32(s.z);
    const auto& components = go.Components();
    h.U32(static_cast<uint32_t>(components.size()));
    for (const auto& c : components) {
        const TypeInfo* type = c->Type();
        if (!type) {
            // A component without type info still leaves a zero in its place in the list.
            h.U32(0);
            continue;
        }
        h.Text(type->name);
        type->HashFields(static_cast<const Component*>(c.get()), h);
    }
    // The count goes in ahead of the children, so a grandchild cannot hash like a sibling of its
    // parent. With three children of which one is excluded, 2 is written.
    uint32_t children = 0;
    for (const Transform* child : t->Children())
        if (const GameObject* cgo = child->gameObject(); cgo && Hashed(*cgo)) ++children;
    h.U32(children);
    for (const Transform* child : t->Children())
        if (const GameObject* cgo = child->gameObject(); cgo && Hashed(*cgo)) HashTree(*cgo, h);
}

uint64_t StateHash::Compute(Runtime& runtime) {
    StateHasher h;
    for (const auto& scene : runtime.Scenes()) {
        if (scene->isLibrary()) continue;
        const auto& roots = scene->RootObjects();
        // Counted first because the number is written before the trees. A scene with no roots at
        // all still enters by name, with a count of 0.
        uint32_t hashed = 0;
        for (const GameObject* root : roots) hashed += Hashed(*root) ? 1 : 0;
        // A scene of presentation alone is as if it were not there.
        if (hashed == 0 && !roots.empty()) continue;
        h.Text(scene->name());
        h.U32(hashed);
        for (const GameObject* root : roots)
            if (Hashed(*root)) HashTree(*root, h);
    }
    for (const EngineSystem* system : runtime.Systems()) system->HashState(h);
    const Random::State rs = Random::GetState();
    for (uint32_t w : rs.s) h.U32(w);
    for (size_t i = 0; i < g_sourceCount; ++i) g_sources[i](h);
    return h.Value();
}

std::string StateHash::Hex(uint64_t hash) { return fmt::format("{:016x}", hash); }

}  // namespace engine
