/*
 * Holds one constant argument as a kind and a value, reads it from JSON and passes it on as a
 * MessageArg. Each factory starts from a default argument and sets the kind with its matching
 * field, so the accessors for other kinds give defaults.
 */
#include "engine/ui/CallArgument.h"

#include "engine/core/StateHasher.h"

#include <cstdint>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

CallArgument CallArgument::FromBool(bool v) {
    CallArgument a;
    a._kind = Kind::Bool;
    a._bool = v;
    return a;
}

CallArgument CallArgument::FromInt(int32_t v) {
    CallArgument a;
    a._kind = Kind::Int;
    a._int = v;
    return a;
}

CallArgument CallArgument::FromFloat(float v) {
    CallArgument a;
    a._kind = Kind::Float;
    a._float = v;
    return a;
}

CallArgument CallArgument::FromString(std::string v) {
    CallArgument a;
    a._kind = Kind::String;
    a._string = std::move(v);
    return a;
}

MessageArg CallArgument::ToMessageArg() const {
    switch (_kind) {
        case Kind::Bool:
            return MessageArg(_bool);
        case Kind::Int:
            return MessageArg(static_cast<int>(_int));
        case Kind::Float:
            return MessageArg(_float);
        case Kind::String:
            // Passed as a view of this argument's own string; no copy is made here.
            return MessageArg(std::string_view(_string));
        case Kind::None:
            break;
    }
    return {};
}

bool FieldTraits<CallArgument>::Read(CallArgument& v, const nlohmann::json& j, FieldReadContext& ctx) {
    if (j.is_null()) {
        v = CallArgument();
    } else if (j.is_boolean()) {
        v = CallArgument::FromBool(j.get<bool>());
    } else if (j.is_number_integer()) {
        auto i = j.get<int64_t>();
        // Checked in 64 bits before narrowing: 2147483648 is refused instead of wrapping, and v
        // keeps its old value.
        if (i < INT32_MIN || i > INT32_MAX) {
            ctx.Error("the integer does not fit in 32 bits");
            return false;
        }
        v = CallArgument::FromInt(static_cast<int32_t>(i));
    } else if (j.is_number()) {
        // Integers must be tested first, since is_number() accepts them too: 3 becomes an Int, 3.0
        // a Float.
        v = CallArgument::FromFloat(j.get<float>());
    } else if (j.is_string()) {
        v = CallArgument::FromString(j.get<std::string>());
    } else {
        ctx.Error("expected a constant argument: true or false, a number, a string or null");
        return false;
    }
    return true;
}

// Hashes the kind along with all four values, so false, 0 and an empty string stay distinct.
// Changing the order changes the hash.
void FieldTraits<CallArgument>::Hash(const CallArgument& v, StateHasher& h) {
    h.I32(static_cast<int32_t>(v.kind()));
    h.Bool(v.boolValue());
    h.I32(v.intValue());
    h.F32(v.floatValue());
    h.Text(v.stringValue());
}

std::string FieldTraits<CallArgument>::Describe(const CallArgument& v) {
    switch (v.kind()) {
        case CallArgument::Kind::Bool:
            return v.boolValue() ? "true" : "false";
        case CallArgument::Kind::Int:
            return fmt::format("{}", v.intValue());
        case CallArgument::Kind::Float:
            // The suffix tells a Float from an Int in the text: 1.5 reads "1.5f".
            return fmt::format("{}f", v.floatValue());
        case CallArgument::Kind::String:
            return "\"" + v.stringValue() + "\"";
        case CallArgument::Kind::None:
            break;
    }
    return "none";
}

}  // namespace engine
