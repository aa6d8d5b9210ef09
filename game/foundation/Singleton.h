#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// Base of the long-lived managers: one registered instance per manager type T, reachable from
// anywhere through Instance(). T derives from Singleton<T>.
//
// Managers that keep the base Awake register themselves and destroy later duplicates (the
// component only). Managers that override Awake without chaining never register at creation
// and are found by the scene search on first use. A manager that overrides OnDestroy must chain
// to it so the registration does not outlive the component.
template <typename T>
class Singleton : public engine::MonoBehaviour {
public:
    // The registered live instance; otherwise the first component of type T on an active object
    // of the loaded scenes (depth first over each scene's roots, never the template library),
    // which then becomes the registered one. None when the scenes hold no such component.
    static T* Instance() {
        if (T* registered = _instance.Get()) return registered;
        T* found = FindInLoadedScenes();
        _instance = found;
        return found;
    }

    void Awake() override {
        T* self = static_cast<T*>(this);
        T* registered = _instance.Get();
        if (!registered)
            _instance = self;
        else if (registered != self)
            engine::Object::Destroy(this);
        if (dontDestroyOnLoad && engine::Runtime::Exists()) {
            transform()->SetParent(nullptr);
            engine::Runtime::Current().DontDestroyOnLoad(gameObject());
        }
    }

    // Clears the registration whichever component of the type goes: the next Instance() read
    // searches the scenes again and finds a survivor, if there is one.
    void OnDestroy() override {
        if (_instance) _instance.Reset();
    }

    // Registers the fields every manager shares; call it from the manager's TR_REGISTER_TYPE.
    template <typename Builder>
    static void DescribeSingleton(Builder& t) {
        // Written out: this header is included without the registration macros.
        t.Field("dontDestroyOnLoad", &Singleton::dontDestroyOnLoad);
    }

    // Set in the scene: the manager's object becomes a root that survives scene changes.
    bool dontDestroyOnLoad = false;

protected:
    Singleton() = default;

private:
    static T* FindInLoadedScenes() {
        if (!engine::Runtime::Exists()) return nullptr;
        for (const auto& scene : engine::Runtime::Current().Scenes()) {
            if (scene->isLibrary() || !scene->isLoaded()) continue;
            for (engine::GameObject* root : scene->RootObjects())
                if (T* found = FindBelow(root)) return found;
        }
        return nullptr;
    }

    static T* FindBelow(engine::GameObject* go) {
        if (!go->activeInHierarchy() || go->IsDestroyPending()) return nullptr;
        for (const auto& c : go->Components()) {
            auto* t = dynamic_cast<T*>(c.get());
            if (t && !t->IsDestroyPending()) return t;
        }
        for (engine::Transform* child : go->transform()->Children())
            if (T* found = FindBelow(child->gameObject())) return found;
        return nullptr;
    }

    static inline engine::Handle<T> _instance;
};

}  // namespace game
