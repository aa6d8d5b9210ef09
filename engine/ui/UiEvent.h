#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Message.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/PersistentCall.h"

namespace engine {

namespace ui_detail {
inline MessageArg EventArg() { return {}; }
inline MessageArg EventArg(bool v) { return MessageArg(v); }
inline MessageArg EventArg(int v) { return MessageArg(v); }
inline MessageArg EventArg(float v) { return MessageArg(v); }
inline MessageArg EventArg(Vector2 v) { return MessageArg(Vector3(v.x, v.y, 0.0f)); }
}  // namespace ui_detail

// A widget's event: the bindings from content (persistentCalls, run first, in order), then the
// listeners code added at run time. A copy (Instantiate) takes the bindings only, never the
// listeners, which belong to the code that added them.
//
// Invoking is safe against listeners that add or remove listeners, and against the event's
// owner being destroyed by one of them: the rest of the calls are then skipped.
template <typename... A>
class UiEvent {
    static_assert(sizeof...(A) <= 1, "a UI event carries at most one value");

public:
    using Listener = std::function<void(A...)>;
    using CallList = std::vector<PersistentCall>;

    CallList persistentCalls;

    UiEvent() = default;
    UiEvent(const UiEvent& o) : persistentCalls(o.persistentCalls) {}
    UiEvent& operator=(const UiEvent& o) {
        if (this != &o) persistentCalls = o.persistentCalls;
        return *this;
    }
    UiEvent(UiEvent&& o) noexcept
        : persistentCalls(std::move(o.persistentCalls)), _listeners(std::move(o._listeners)), _nextId(o._nextId) {}
    UiEvent& operator=(UiEvent&& o) noexcept {
        if (this != &o) {
            persistentCalls = std::move(o.persistentCalls);
            _listeners = std::move(o._listeners);
            _nextId = o._nextId;
        }
        return *this;
    }
    ~UiEvent() {
        if (_alive) *_alive = false;
    }

    // Returns an id for RemoveListener.
    int32_t AddListener(Listener fn) {
        Compact();
        int32_t id = _nextId++;
        _listeners.push_back({id, std::make_shared<Listener>(std::move(fn))});
        return id;
    }
    void RemoveListener(int32_t id) {
        for (auto& e : _listeners)
            if (e.id == id && e.fn) {
                e.fn.reset();
                _holes = true;
            }
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& e : _listeners) e.fn.reset();
        _holes = !_listeners.empty();
        Compact();
    }
    size_t listenerCount() const {
        size_t n = 0;
        for (const auto& e : _listeners) n += e.fn ? 1 : 0;
        return n;
    }
    void AddPersistentCall(GameObject* target, std::string_view method, CallArgument argument = {}) {
        persistentCalls.push_back(PersistentCall::Make(target, method, std::move(argument)));
    }

    void Invoke(A... args) {
        if (!_alive) _alive = std::make_shared<bool>(true);
        std::shared_ptr<bool> alive = _alive;
        ++_invoking;
        MessageArg value = ui_detail::EventArg(args...);
        for (size_t i = 0; i < persistentCalls.size(); ++i) {
            persistentCalls[i].Invoke(value);
            if (!*alive) return;
        }
        size_t count = _listeners.size();  // listeners added meanwhile wait for the next time
        for (size_t i = 0; i < count && i < _listeners.size(); ++i) {
            std::shared_ptr<Listener> fn = _listeners[i].fn;
            if (fn && *fn) (*fn)(args...);
            if (!*alive) return;
        }
        --_invoking;
        Compact();
    }

private:
    struct Entry {
        int32_t id;
        std::shared_ptr<Listener> fn;
    };
    void Compact() {
        if (!_holes || _invoking > 0) return;
        size_t w = 0;
        for (auto& e : _listeners)
            if (e.fn) _listeners[w++] = std::move(e);
        _listeners.resize(w);
        _holes = false;
    }

    std::vector<Entry> _listeners;
    int32_t _nextId = 1;
    int32_t _invoking = 0;
    bool _holes = false;
    std::shared_ptr<bool> _alive;
};

template <typename T>
struct FieldTraits;

// In content an event is the array of its bindings.
template <typename... A>
struct FieldTraits<UiEvent<A...>> {
    using Calls = typename UiEvent<A...>::CallList;
    static bool Read(UiEvent<A...>& e, const nlohmann::json& j, FieldReadContext& ctx) {
        return FieldTraits<Calls>::Read(e.persistentCalls, j, ctx);
    }
    static void Remap(UiEvent<A...>& e, const RemapTable& table) {
        FieldTraits<Calls>::Remap(e.persistentCalls, table);
    }
    static std::string Describe(const UiEvent<A...>& e) { return FieldTraits<Calls>::Describe(e.persistentCalls); }
    static void Hash(const UiEvent<A...>& e, StateHasher& h) { FieldTraits<Calls>::Hash(e.persistentCalls, h); }
};

}  // namespace engine
