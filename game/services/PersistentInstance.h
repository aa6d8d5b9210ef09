#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace game {

// The reminder components' rule: the first copy to wake is kept for the whole session (a root
// that survives scene loads); a later copy destroys its whole object. Unlike Singleton, which
// removes only the duplicate component and survives loads only when asked.
template <typename T>
void KeepFirstInstance(engine::Handle<T>& instance, T* self) {
    T* live = instance.Get();
    if (!live) {
        instance = self;
        if (engine::Runtime::Exists()) {
            self->transform()->SetParent(nullptr);
            engine::Runtime::Current().DontDestroyOnLoad(self->gameObject());
        }
    } else if (live != self) {
        engine::Object::Destroy(self->gameObject());
    }
}

template <typename T>
void ForgetInstance(engine::Handle<T>& instance, T* self) {
    if (instance.Get() == self) instance.Reset();
}

}  // namespace game
