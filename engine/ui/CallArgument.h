#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Message.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// The constant argument of a UI binding: nothing, a bool, an integer, a float or a text. In
// content it is the JSON value itself (null for nothing; 2 is an integer, 2.0 a float).
class CallArgument {
public:
    enum class Kind : int32_t { None = 0, Bool = 1, Int = 2, Float = 3, String = 4 };

    CallArgument() = default;
    static CallArgument FromBool(bool v);
    static CallArgument FromInt(int32_t v);
    static CallArgument FromFloat(float v);
    static CallArgument FromString(std::string v);

    Kind kind() const { return _kind; }
    bool hasValue() const { return _kind != Kind::None; }
    bool boolValue() const { return _bool; }
    int32_t intValue() const { return _int; }
    float floatValue() const { return _float; }
    const std::string& stringValue() const { return _string; }

    // Borrows the text: valid while this argument lives unchanged.
    MessageArg ToMessageArg() const;
    bool operator==(const CallArgument&) const = default;

private:
    Kind _kind = Kind::None;
    bool _bool = false;
    int32_t _int = 0;
    float _float = 0.0f;
    std::string _string;
};

template <typename T>
struct FieldTraits;

template <>
struct FieldTraits<CallArgument> {
    static bool Read(CallArgument& v, const nlohmann::json& j, FieldReadContext& ctx);
    static void Remap(CallArgument&, const RemapTable&) {}
    static std::string Describe(const CallArgument& v);
    static void Hash(const CallArgument& v, StateHasher& h);
};

}  // namespace engine
