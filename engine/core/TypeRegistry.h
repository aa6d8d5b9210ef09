#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Message.h"

namespace engine {

class Component;
class Object;
class StateHasher;

// Old-to-new object map used when Instantiate remaps references inside a copied subtree.
class RemapTable {
public:
    void Add(const Object* from, Object* to) { _map[from] = to; }
    Object* Map(Object* o) const {
        auto it = _map.find(o);
        return it == _map.end() ? o : it->second;
    }
    bool Empty() const { return _map.empty(); }

private:
    std::unordered_map<const Object*, Object*> _map;
};

// What the content loader offers a field while it reads itself from JSON.
class FieldReadContext {
public:
    virtual ~FieldReadContext() = default;
    // Reported with the file name and the JSON pointer of the value being read.
    virtual void Error(std::string_view what) = 0;
    virtual void PushPointer(std::string_view token) = 0;
    virtual void PopPointer() = 0;
    // A reference ({"ref": path}, {"asset": name}, null); `assign` runs once every object of the
    // file exists and returns an error text when the target has the wrong type.
    virtual void DeferReference(const nlohmann::json& value, std::function<std::string(Object*)> assign) = 0;
};

// What a field is for (the rule is at the top of engine/core/Reflect.h).
enum class FieldRole : uint8_t {
    Authored,  // read from content, copied by Instantiate, shown and edited by tools
    State,     // changed while running: copied by Instantiate, hashed, shown read-only, never read
};

// The value types a tool can edit in place; everything else is shown through Describe.
enum class FieldKind : uint8_t { Other, Bool, Int, Float, Double, Text, Vector2, Vector3, Vector4, Color };

// One registered field: copied by Instantiate, remapped, read from content, shown by tools.
class FieldInfo {
public:
    FieldInfo(std::string name, FieldRole role) : _name(std::move(name)), _role(role) {}
    virtual ~FieldInfo() = default;
    const std::string& Name() const { return _name; }
    FieldRole Role() const { return _role; }
    bool IsState() const { return _role == FieldRole::State; }
    virtual void Copy(void* dst, const void* src) const = 0;
    virtual void Remap(void* obj, const RemapTable& table) const = 0;
    virtual bool Read(void* obj, const nlohmann::json& value, FieldReadContext& ctx) const = 0;
    virtual std::string Describe(const void* obj) const = 0;
    // The member itself, of the type Kind() names, for tools that edit it; null for Other.
    virtual FieldKind Kind() const { return FieldKind::Other; }
    virtual void* Address(void*) const { return nullptr; }
    // Feeds the value to the whole-state hash; references by their target's place, never by address.
    virtual void Hash(const void* obj, StateHasher& hasher) const = 0;

private:
    std::string _name;
    FieldRole _role;
};

using MessageHandlerFn = void (*)(Component*, const MessageArg&);

// Everything the engine knows about one class: registered once, next to the class.
class TypeInfo {
public:
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> factory;  // empty for records and abstract bases
    std::vector<std::unique_ptr<FieldInfo>> fields;
    std::vector<std::pair<MessageId, MessageHandlerFn>> handlers;

    // Own fields after the base's, in declaration order.
    void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
    void ForEachField(FieldRole role, const std::function<void(const FieldInfo&)>& fn) const;
    const FieldInfo* FindField(std::string_view fieldName) const;
    // Reads one field named by content into `obj`, refusing names that are unknown or run-time
    // state; the problem goes to `ctx`, which knows the file and the pointer.
    bool ReadContentField(void* obj, const std::string& fieldName, const nlohmann::json& value,
                          FieldReadContext& ctx) const;
    // Nearest handler up the base chain; resolved once per (type, message) and cached.
    // Sizes the handler cache for every message known so far (and some to come), so that the
    // first send to a component of this type in the middle of a race does not grow it.
    void PrepareHandlerCache() const;
    MessageHandlerFn FindHandler(MessageId id) const {
        uint32_t i = id.Value();
        if (i < _handlerCache.size() && _handlerCache[i].resolved) return _handlerCache[i].fn;
        return ResolveHandler(id);
    }
    bool IsA(const TypeInfo& other) const;

    void CopyFields(void* dst, const void* src) const;
    void RemapFields(void* obj, const RemapTable& table) const;
    // Every field, the base's first; no allocation.
    void HashFields(const void* obj, StateHasher& hasher) const;

private:
    MessageHandlerFn ResolveHandler(MessageId id) const;
    struct CachedHandler {
        MessageHandlerFn fn = nullptr;
        bool resolved = false;
    };
    mutable std::vector<CachedHandler> _handlerCache;  // indexed by message id
};

// Registered classes by name.
class TypeRegistry {
public:
    static void Add(TypeInfo& info);
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
};

// The one TypeInfo of a C++ type.
template <typename T>
TypeInfo& TypeOf() {
    static TypeInfo info;
    return info;
}

}  // namespace engine
