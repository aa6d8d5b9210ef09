#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Message.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Scene;

// One receiver of a message being delivered: the raw pointer is used while nothing has been
// destroyed since the receivers were gathered; after that the handle decides.
struct MessageReceiver {
    Component* component;
    Handle<Component> handle;
    MessageHandlerFn fn;
};

// A scene object: name, tag, layer, active flag, a Transform and components, owned by its scene.
class GameObject final : public Object {
public:
    // Creates an object in the active scene (or the given one), active, at the origin.
    static GameObject* Create(std::string name = "GameObject", Scene* scene = nullptr);

    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Transform* transform() const { return _transform; }
    Scene* scene() const { return _scene; }

    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool value);

    template <typename T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* p = c.get();
        Attach(std::move(c), &TypeOf<T>());
        return p;
    }
    // By registered type; none when the type has no factory.
    Component* AddComponent(const TypeInfo& type);

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components)
            if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* p = GetComponent<T>()) return p;
        for (Transform* c : _transform->Children())
            if (T* p = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        GetComponents(out);
        for (Transform* c : _transform->Children()) c->gameObject()->GetComponentsInChildren(out, includeInactive);
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = _transform; t; t = t->parent()) {
            GameObject* g = t->gameObject();
            if (!includeInactive && !g->_activeInHierarchy) continue;
            if (T* p = g->GetComponent<T>()) return p;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Every component of this object that handles the message, in component order. Inactive
    // objects receive nothing; disabled behaviours do.
    void SendMessage(MessageId message, const MessageArg& arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
    // The same for this object and every active object below it, depth first.
    void BroadcastMessage(MessageId message, const MessageArg& arg = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);

    bool IsDestroyPending() const { return _destroyPending; }
    bool IsTemplate() const;

    // Lookups over the loaded scenes (never the template library): active objects only.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static GameObject* FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    int RootIndex() const;

private:
    friend class Scene;
    friend class Runtime;
    friend class Transform;
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> c, const TypeInfo* type);
    void OnParentChanged(bool wasRoot);
    void Deliver(MessageId message, const MessageArg& arg, SendMessageOptions options, bool recursive);
    void CollectReceivers(MessageId message, bool recursive, std::vector<MessageReceiver>& out);

    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyPending = false;
    Scene* _scene = nullptr;
    int _sceneIndex = -1;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
};

template <typename T>
T* Component::GetComponent() const {
    return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject ? _gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return _gameObject ? _gameObject->GetComponentInParent<T>(includeInactive) : nullptr;
}

}  // namespace engine
