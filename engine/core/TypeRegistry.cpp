/*
 * Holds the name-to-type table and the operations that run over a type's registered fields and
 * message handlers. Each TypeInfo links to its base, and the methods follow that chain: bulk
 * operations on fields visit the base first, while lookups start at the most derived type. Handler
 * lookups are remembered per type in a cache indexed by message id.
 */
#include "engine/core/TypeRegistry.h"

#include <map>

namespace engine {

namespace {
// Built on first use, so types registered during static initialisation find it ready. The
// transparent comparator allows lookup by string_view without building a string.
std::map<std::string, TypeInfo*, std::less<>>& Registry() {
    static std::map<std::string, TypeInfo*, std::less<>> registry;
    return registry;
}
}  // namespace

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
    if (base) base->ForEachField(fn);
    for (const auto& f : fields) fn(*f);
}

void TypeInfo::ForEachField(FieldRole role, const std::function<void(const FieldInfo&)>& fn) const {
    ForEachField([&](const FieldInfo& f) {
        if (f.Role() == role) fn(f);
    });
}

bool TypeInfo::ReadContentField(void* obj, const std::string& fieldName, const nlohmann::json& value,
                                FieldReadContext& ctx) const {
    // Both refusals report to ctx and leave obj untouched.
    const FieldInfo* f = FindField(fieldName);
    if (!f) {
        ctx.Error("unknown field '" + fieldName + "' of " + name);
        return false;
    }
    if (f->IsState()) {
        ctx.Error("'" + fieldName + "' of " + name + " is run-time state and cannot be set from content");
        return false;
    }
    return f->Read(obj, value, ctx);
}

// Own fields are searched before the base's, so a field that reuses a base name hides the base's
// one.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f->Name() == fieldName) return f.get();
    return base ? base->FindField(fieldName) : nullptr;
}

void TypeInfo::PrepareHandlerCache() const {
    if (_handlerCache.size() < MessageId::Count()) _handlerCache.resize(MessageId::Count() + 64);
}

// Called by FindHandler on a cache miss. The first match going up the chain wins, so a derived
// handler hides its base's.
MessageHandlerFn TypeInfo::ResolveHandler(MessageId id) const {
    uint32_t i = id.Value();
    MessageHandlerFn found = nullptr;
    for (const TypeInfo* t = this; t && !found; t = t->base)
        for (const auto& [mid, fn] : t->handlers)
            if (mid == id) {
                found = fn;
                break;
            }
    // With room for messages interned later, so a first send of a new name does not grow it.
    if (i >= _handlerCache.size()) _handlerCache.resize(std::max<size_t>(i + 1, MessageId::Count()) + 64);
    // A null result is stored as resolved too, so messages this type does not handle skip the walk
    // next time.
    _handlerCache[i] = {found, true};
    return found;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

void TypeInfo::CopyFields(void* dst, const void* src) const {
    if (base) base->CopyFields(dst, src);
    for (const auto& f : fields) f->Copy(dst, src);
}

void TypeInfo::RemapFields(void* obj, const RemapTable& table) const {
    if (base) base->RemapFields(obj, table);
    for (const auto& f : fields) f->Remap(obj, table);
}

void TypeInfo::HashFields(const void* obj, StateHasher& hasher) const {
    if (base) base->HashFields(obj, hasher);
    for (const auto& f : fields) f->Hash(obj, hasher);
}

// Stores a pointer without taking ownership, so the info must outlive its use here. Adding a name
// again replaces the earlier entry.
void TypeRegistry::Add(TypeInfo& info) { Registry()[info.name] = &info; }

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

// The map keeps its keys sorted, so the list comes out in name order, whatever the order of
// registration.
std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : Registry()) out.push_back(t);
    return out;
}

}  // namespace engine
