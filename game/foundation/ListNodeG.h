#pragma once

#include "engine/core/Handle.h"

namespace game {

template <typename T>
class ListG;

// The links of a ListG member; T is the deriving component. The links are handles, so a member
// whose object has been destroyed reads as none and a walk stops there instead of following a
// dangling pointer.
template <typename T>
class ListNodeG {
public:
    T* Previous() const { return _previous.Get(); }
    T* Next() const { return _next.Get(); }

protected:
    ListNodeG() = default;
    ~ListNodeG() = default;

private:
    friend class ListG<T>;
    engine::Handle<T> _previous;
    engine::Handle<T> _next;
};

}  // namespace game
