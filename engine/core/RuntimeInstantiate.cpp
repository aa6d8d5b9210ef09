/*
 * Copies an object with its whole subtree so that no copy wakes before it is complete. CloneTree
 * first builds inactive copies and records which copy belongs to which original; Instantiate then
 * fills in the component fields, redirects references, sets pose and parent, and finally restores
 * the active flags. Awake and OnEnable can therefore run only in that last step.
 */
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {

struct ClonePair {
    Component* copy;
    const Component* original;
};

// Copies the object and its subtree, inactive, into `scene`; registered fields are copied later.
GameObject* CloneTree(const GameObject& src, Scene& scene, Transform* parent, RemapTable& map,
                      std::vector<ClonePair>& pairs, std::vector<std::pair<GameObject*, bool>>& activeFlags) {
    GameObject* go = GameObject::Create(src.name(), &scene);
    // AddComponent on an active object would call Awake before the fields are copied, so the
    // wanted state is kept in activeFlags until the end.
    go->SetActive(false);
    activeFlags.emplace_back(go, src.activeSelf());
    go->SetTag(src.tag());
    go->SetLayer(src.layer());
    if (parent) go->transform()->SetParent(parent, false);
    Transform* st = src.transform();
    Transform* t = go->transform();
    t->SetLocalPosition(st->localPosition());
    t->SetLocalRotation(st->localRotation());
    t->SetLocalScale(st->localScale());
    map.Add(&src, go);
    map.Add(st, t);
    for (const auto& c : src.Components()) {
        // The new object already has its own Transform, whose pose was copied by hand above.
        if (c.get() == st) continue;
        const TypeInfo* type = c->Type();
        if (!type || !type->factory) {
            Log::Error("Instantiate: component of unregistered type on '" + src.name() + "' was not copied");
            continue;
        }
        Component* copy = go->AddComponent(*type);
        map.Add(c.get(), copy);
        pairs.push_back({copy, c.get()});
    }
    t->ReserveChildren(st->Children().size() + 12);
    for (Transform* child : st->Children()) CloneTree(*child->gameObject(), scene, t, map, pairs, activeFlags);
    return go;
}

}  // namespace

GameObject* Runtime::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    Scene& scene = parent && parent->gameObject()->scene() ? *parent->gameObject()->scene() : ActiveScene();
    // Objects in the library never become active, so a copy is not created there.
    Scene& target = scene.isLibrary() ? ActiveScene() : scene;
    RemapTable map;
    std::vector<ClonePair> pairs;
    std::vector<std::pair<GameObject*, bool>> activeFlags;
    GameObject* root = CloneTree(original, target, nullptr, map, pairs, activeFlags);
    root->SetName(original.name() + "(Clone)");
    for (const ClonePair& p : pairs) p.copy->Type()->CopyFields(p.copy, p.original);
    // The map now leads from each copied object and component to its counterpart, so references
    // inside the hierarchy can be turned from the originals to the copies.
    for (const ClonePair& p : pairs) p.copy->Type()->RemapFields(p.copy, map);
    if (worldPositionStays) {
        Transform* st = original.transform();
        root->transform()->SetPositionAndRotation(st->position(), st->rotation());
    }
    if (parent) root->transform()->SetParent(parent, worldPositionStays);
    // Children first, so the root's activation wakes the whole subtree in one pass.
    for (auto it = activeFlags.rbegin(); it != activeFlags.rend(); ++it) {
        if (it->first == root) continue;
        // Written directly, not through SetActive: under the inactive root nothing can become
        // active yet, and ActivateTree will read this flag later.
        it->first->_activeSelf = it->second;
    }
    root->SetActive(original.activeSelf());
    return root;
}

GameObject* Runtime::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                                 Transform* parent) {
    GameObject* go = Instantiate(original, parent, false);
    // The given pose is in world space, even under a parent.
    go->transform()->SetPositionAndRotation(position, rotation);
    return go;
}

}  // namespace engine
