#pragma once

// Content reading for the enumerations of particle systems and animators: a name ("World",
// "Trigger") or the integer value. Included by the .cpp files that register those types, before
// their registration.

#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/TypeRegistry.h"

namespace engine {

template <typename E, size_t N>
struct NamedEnumFieldTraits {
    // names[i] is the name of value i.
    static bool Read(E& v, const nlohmann::json& j, FieldReadContext& ctx, const char* const (&names)[N]) {
        if (j.is_number_integer()) {
            int64_t i = j.get<int64_t>();
            if (i < 0 || i >= static_cast<int64_t>(N)) return ctx.Error(fmt::format("{} is no valid value", i)), false;
            v = static_cast<E>(i);
            return true;
        }
        if (j.is_string()) {
            const std::string& s = j.get_ref<const std::string&>();
            for (size_t i = 0; i < N; ++i)
                if (s == names[i]) {
                    v = static_cast<E>(i);
                    return true;
                }
        }
        std::string expected;
        for (size_t i = 0; i < N; ++i) expected += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
        ctx.Error("expected one of " + expected);
        return false;
    }
    static std::string Describe(const E& v, const char* const (&names)[N]) {
        auto i = static_cast<size_t>(v);
        return i < N ? names[i] : fmt::format("{}", static_cast<int64_t>(v));
    }
};

}  // namespace engine

// Declares FieldTraits<Type> for an enumeration whose values are 0..n-1, named in order.
#define TR_NAMED_ENUM_FIELD(Type, ...)                                                  \
    template <>                                                                         \
    struct FieldTraits<Type> {                                                          \
        static constexpr const char* NAMES[] = {__VA_ARGS__};                           \
        using Base = NamedEnumFieldTraits<Type, sizeof(NAMES) / sizeof(NAMES[0])>;      \
        static bool Read(Type& v, const nlohmann::json& j, FieldReadContext& ctx) {     \
            return Base::Read(v, j, ctx, NAMES);                                        \
        }                                                                               \
        static void Remap(Type&, const RemapTable&) {}                                  \
        static std::string Describe(const Type& v) { return Base::Describe(v, NAMES); } \
        static void Hash(const Type& v, StateHasher& h) { h.I64(static_cast<int64_t>(v)); } \
    }
