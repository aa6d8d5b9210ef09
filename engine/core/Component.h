#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Message.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class TypeInfo;

// Anything attached to a GameObject. Owned by its object; destroyed with it.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    // The registered type this component was created as (never null once attached).
    const TypeInfo* Type() const { return _type; }

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;

    void SendMessage(MessageId message, const MessageArg& arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
    void BroadcastMessage(MessageId message, const MessageArg& arg = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver) const;

    bool IsDestroyPending() const { return _destroyPending; }

protected:
    // Engine hooks for built-in components: attached to the object (before Awake), and the
    // object's active-in-hierarchy state changed (also called at attach when already active).
    virtual void OnAttached() {}
    virtual void OnHierarchyActiveChanged(bool /*active*/) {}

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* _gameObject = nullptr;
    const TypeInfo* _type = nullptr;
    bool _destroyPending = false;
};

// A component that can be switched on and off.
class Behaviour : public Component {
public:
    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

protected:
    virtual void OnEnabledChanged() {}

private:
    friend class Runtime;
    bool _enabled = true;
};

}  // namespace engine
