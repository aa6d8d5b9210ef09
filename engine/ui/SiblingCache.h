#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

// The first component of type T on the owner's object, looked up again only when the object's
// components may have changed (one was added, or anything was destroyed).
template <typename T>
class SiblingCache {
public:
    T* Get(const Component* owner) const {
        GameObject* go = owner->gameObject();
        if (!go) return nullptr;
        uint64_t epoch = Object::DestroyEpoch();
        size_t count = go->Components().size();
        if (!_valid || epoch != _epoch || count != _count) {
            _found = go->GetComponent<T>();
            _epoch = epoch;
            _count = count;
            _valid = true;
        }
        return _found;
    }

private:
    mutable T* _found = nullptr;
    mutable uint64_t _epoch = 0;
    mutable size_t _count = 0;
    mutable bool _valid = false;
};

}  // namespace engine
