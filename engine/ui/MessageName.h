#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Message.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// A message name held with its interned id: interned when it is set or read from content, so
// that calling through it compares and allocates nothing.
class MessageName {
public:
    MessageName() = default;
    MessageName(std::string_view name) : _name(name), _id(name.empty() ? MessageId() : MessageId(name)) {}
    MessageName(const char* name) : MessageName(std::string_view(name)) {}

    const std::string& name() const { return _name; }
    MessageId id() const { return _id; }
    bool empty() const { return _name.empty(); }
    bool operator==(const MessageName& o) const { return _id == o._id; }

private:
    std::string _name;
    MessageId _id;
};

template <typename T>
struct FieldTraits;

// In content a message name is a plain string.
template <>
struct FieldTraits<MessageName> {
    static bool Read(MessageName& v, const nlohmann::json& j, FieldReadContext& ctx);
    static void Remap(MessageName&, const RemapTable&) {}
    static std::string Describe(const MessageName& v) { return "\"" + v.name() + "\""; }
    static void Hash(const MessageName& v, StateHasher& h);
};

}  // namespace engine
