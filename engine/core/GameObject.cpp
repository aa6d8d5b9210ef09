/*
 * Builds game objects with their transform and components, finds them in the loaded scenes and
 * delivers messages to them. Changes to activity, parent or components are made on the object
 * first and then reported to the runtime, so that it sees the finished state. A send has two
 * passes: it gathers the matching handlers, then calls them. Sends and searches both leave out
 * inactive objects and take a parent before its children.
 */
#include "engine/core/GameObject.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

using ReceiverList = std::vector<MessageReceiver>;

// Receivers are gathered before any is called, so a handler may change the hierarchy; nested
// sends each get their own buffer, which is kept for the next send at that depth.
struct ReceiverStack {
    // Held by pointer because a nested Push may grow this vector: the outer send still uses a
    // reference to its own list, which must not move.
    std::vector<std::unique_ptr<ReceiverList>> buffers;
    size_t depth = 0;
    ReceiverList& Push() {
        if (depth == buffers.size()) buffers.push_back(std::make_unique<ReceiverList>());
        ReceiverList& l = *buffers[depth++];
        // clear() keeps the capacity, so later sends at this depth seldom need to allocate.
        l.clear();
        return l;
    }
    void Pop() { --depth; }
};

// One stack for the whole process, without locking, so messages must be sent from a single thread.
ReceiverStack& Receivers() {
    static ReceiverStack stack;
    return stack;
}

// fn returns true to stop; that result passes up through every level and ends the whole walk.
template <typename Fn>
bool VisitDepthFirst(GameObject* go, const Fn& fn) {
    if (fn(go)) return true;
    for (Transform* c : go->transform()->Children())
        if (VisitDepthFirst(c->gameObject(), fn)) return true;
    return false;
}

template <typename Fn>
void VisitLoadedScenes(const Fn& fn) {
    if (!Runtime::Exists()) return;
    for (const auto& scene : Runtime::Current().Scenes()) {
        // Library scenes hold templates (see IsTemplate), which searches must not find.
        if (scene->isLibrary()) continue;
        for (GameObject* root : scene->RootObjects())
            if (VisitDepthFirst(root, fn)) return;
    }
}

}  // namespace

// The transform is wired up by hand instead of through Attach, so neither OnAttached nor the
// runtime is called while the object is still being constructed.
GameObject::GameObject(std::string name) : Object(std::move(name)) {
    auto t = std::make_unique<Transform>();
    _transform = t.get();
    _transform->_gameObject = this;
    _transform->_type = &TypeOf<Transform>();
    _components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go in reverse order; the transform, first in, goes last.
    while (!_components.empty()) _components.pop_back();
}

// Needs a running Runtime. A null scene means the active one. The scene takes ownership and the
// caller gets a borrowed pointer.
GameObject* GameObject::Create(std::string name, Scene* scene) {
    Runtime& rt = Runtime::Current();
    if (!scene) scene = &rt.ActiveScene();
    GameObject* go = scene->Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
    // Comes after Adopt, so the object already belongs to its scene when its activation is worked
    // out.
    rt.RefreshActivation(go);
    return go;
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    _activeSelf = value;
    if (Runtime::Exists()) Runtime::Current().RefreshActivation(this);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    // Types without a factory can't be added; Transform is registered that way, so asking for a
    // second one returns null.
    if (!type.factory) return nullptr;
    std::unique_ptr<Component> c = type.factory();
    Component* raw = c.get();
    Attach(std::move(c), &type);
    return raw;
}

// The order matters: owner, type and list entry are all in place before OnAttached runs, so the
// hook can already use gameObject() and find its component there. The runtime is told last.
void GameObject::Attach(std::unique_ptr<Component> c, const TypeInfo* type) {
    Component* raw = c.get();
    raw->_gameObject = this;
    raw->_type = type;
    if (type) type->PrepareHandlerCache();
    _components.push_back(std::move(c));
    raw->OnAttached();
    if (Runtime::Exists()) Runtime::Current().OnComponentAttached(raw);
}

void GameObject::OnParentChanged(bool wasRoot) {
    bool isRoot = _transform->parent() == nullptr;
    // The scene lists only parentless objects, so a move from one parent to another leaves that
    // list alone.
    if (_scene && wasRoot != isRoot) {
        if (isRoot) _scene->AddRoot(this);
        else _scene->RemoveRoot(this);
    }
    // Needed even when the root list is unchanged, since the new parent may differ in activity
    // from the old one.
    if (Runtime::Exists()) Runtime::Current().RefreshActivation(this);
}

// Linear search. 0 is also the answer for an object without a scene or not listed as a root.
int GameObject::RootIndex() const {
    if (!_scene) return 0;
    const auto& roots = _scene->RootObjects();
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i] == this) return static_cast<int>(i);
    return 0;
}

bool GameObject::IsTemplate() const { return _scene && _scene->isLibrary(); }

void GameObject::CollectReceivers(MessageId message, bool recursive, ReceiverList& out) {
    // Returning here also cuts off everything below this object in a broadcast.
    if (!_activeInHierarchy) return;
    for (const auto& c : _components) {
        if (!c->_type) continue;
        // A behaviour's enabled flag is not looked at, so disabled ones receive messages too.
        if (MessageHandlerFn fn = c->_type->FindHandler(message)) out.push_back({c.get(), Handle<Component>(c.get()), fn});
    }
    if (recursive)
        for (Transform* t : _transform->Children()) t->gameObject()->CollectReceivers(message, true, out);
}

void GameObject::Deliver(MessageId message, const MessageArg& arg, SendMessageOptions options, bool recursive) {
    ReceiverStack& stack = Receivers();
    ReceiverList& list = stack.Push();
    CollectReceivers(message, recursive, list);
    // Only logs; the loop below then has nothing to call, and Pop still balances Push.
    if (list.empty() && options == SendMessageOptions::RequireReceiver) {
        Log::Error("SendMessage " + message.Name() + " has no receiver!");
    }
    // Read after gathering and before the first handler: while the counter is unchanged, the raw
    // pointers are still good. Otherwise a receiver whose handle gives null is skipped.
    const uint64_t epoch = Object::DestroyEpoch();
    for (size_t i = 0; i < list.size(); ++i) {
        const MessageReceiver& r = list[i];
        // Only after a destruction during this delivery do the handles need checking.
        Component* c = Object::DestroyEpoch() == epoch ? r.component : r.handle.Get();
        if (c) r.fn(c, arg);
    }
    stack.Pop();
}

void GameObject::SendMessage(MessageId message, const MessageArg& arg, SendMessageOptions options) {
    Deliver(message, arg, options, false);
}

void GameObject::BroadcastMessage(MessageId message, const MessageArg& arg, SendMessageOptions options) {
    Deliver(message, arg, options, true);
}

GameObject* GameObject::Find(std::string_view name) {
    GameObject* found = nullptr;
    // "UI/Menu/Play" looks for a root named "UI" and asks its transform for "Menu/Play".
    if (name.find('/') != std::string_view::npos) {
        std::string_view rootName = name.substr(0, name.find('/'));
        std::string_view rest = name.substr(name.find('/') + 1);
        VisitLoadedScenes([&](GameObject* g) {
            if (g->transform()->parent() || g->name() != rootName) return false;
            Transform* t = g->transform()->Find(rest);
            // If the path is missing or its target inactive, found stays null and the walk goes on
            // to other roots of the same name.
            if (t && t->gameObject()->activeInHierarchy()) found = t->gameObject();
            return found != nullptr;
        });
        return found;
    }
    VisitLoadedScenes([&](GameObject* g) {
        // With several matches the first one visited wins, earlier scenes before later ones.
        if (g->activeInHierarchy() && g->name() == name) found = g;
        return found != nullptr;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    VisitLoadedScenes([&](GameObject* g) {
        if (g->activeInHierarchy() && g->_tag == tag) found = g;
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    VisitLoadedScenes([&](GameObject* g) {
        if (g->activeInHierarchy() && g->_tag == tag) out.push_back(g);
        // Never stops early, so every match is collected in visiting order.
        return false;
    });
    return out;
}

}  // namespace engine
