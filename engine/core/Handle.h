#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// A generation-checked reference to an Object. It never dangles: once its target is destroyed it
// reads as none. Cheap to copy and to test; dereferencing costs one table lookup.
template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) {
        if (p) {
            _slot = p->Slot();
            _generation = p->Generation();
        }
    }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : Handle(other.Get()) {}

    T* Get() const {
        if (_generation == 0) return nullptr;
        return static_cast<T*>(Object::Resolve(_slot, _generation));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    template <typename U>
    bool operator==(const Handle<U>& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(T* p) const { return Get() == p; }

    void Reset() { _slot = _generation = 0; }
    // True when the handle was set once, whether or not its target still lives.
    bool WasAssigned() const { return _generation != 0; }

private:
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

}  // namespace engine
