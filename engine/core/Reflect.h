/*
 * Turns the members a class registers into a list of field objects that can be read, copied,
 * remapped, hashed and described through untyped pointers. The registration macro defines a static
 * registrar, whose constructor fills the TypeInfo of the type, runs the macro body with a builder
 * and adds the result to the registry. Each field casts the untyped pointer back to its class and
 * passes the member to the FieldTraits chosen by the member's type. Containers and records recurse
 * into their parts, while handles are read by a deferred reference and moved to new targets by a
 * remap table.
 */
#pragma once

// Registration of component and record types: included by the .cpp that registers a class.
//
//   TR_REGISTER_TYPE(PlayerMovement, MonoBehaviour) {
//       TR_FIELD(maxSpeed);                                    // km/h
//       TR_STATE(firstFrame);
//       t.Handler<&PlayerMovement::OnStartGame>(msg::OnStartGame);
//   }
//
// Every field is listed once, by its member, with one of two roles:
//   TR_FIELD(member)  an authored value: read from content, copied by Instantiate, shown and
//                     edited by tools.
//   TR_STATE(member)  run-time state: copied by Instantiate (a copy of a running object runs on
//                     from where it was), hashed with the rest of the race state, shown read-only,
//                     never read from content; content that names it is refused.
// The content name is the member's name. `t.Field("name", &Self::member)` registers an authored
// value under another name, for members whose name is not what content calls them (engine
// classes keep theirs private as `_name`); say why where it is used.
// A public data member of a registered type is registered in one of the two roles, or is left
// out with a comment saying why (a cache rebuilt on start, a pointer into another system).
// The content loader, Instantiate and the inspector all walk that one list.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Message.h"
#include "engine/core/StateHash.h"
#include "engine/core/StateHasher.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

template <typename T>
struct FieldTraits;

namespace reflect_detail {

template <typename T>
struct IsHandle : std::false_type {};
template <typename T>
struct IsHandle<Handle<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Callers pass the address of a value's first component, so the n floats must lie one after
// another in the order content lists them. The size is checked before anything is written, but a
// bad element stops the loop midway: [1, 2, "a"] stores the first two numbers and leaves the third
// as it was.
inline bool ReadFloats(const nlohmann::json& j, float* out, size_t n, FieldReadContext& ctx) {
    if (!j.is_array() || j.size() != n) {
        ctx.Error(fmt::format("expected an array of {} numbers", n));
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            ctx.Error(fmt::format("expected an array of {} numbers", n));
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

// "a Mesh", "an EndlessBlock", or "an object of the expected type" for unregistered types.
template <typename T>
std::string TypeNameWithArticle() {
    const std::string& n = TypeOf<T>().name;
    if (n.empty()) return "an object of the expected type";
    bool vowel = std::string_view("AEIOUaeiou").find(n[0]) != std::string_view::npos;
    return (vowel ? "an " : "a ") + n;
}

// What a reference in content may land on, for a handle of T.
template <typename T>
T* CastTarget(Object* o) {
    if (!o) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        // A reference to a component also fits a GameObject handle and leads to the object that
        // holds it.
        if (auto* g = dynamic_cast<GameObject*>(o)) return g;
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
        return nullptr;
    } else if constexpr (std::is_base_of_v<Component, T>) {
        // The object itself is preferred. Failing that, T is looked up on the GameObject that was
        // named or that holds the named component, so content may point at an object where a
        // component is wanted. The result is null if that object has no T.
        if (auto* t = dynamic_cast<T*>(o)) return t;
        if (auto* g = dynamic_cast<GameObject*>(o)) return g->GetComponent<T>();
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject()->GetComponent<T>();
        return nullptr;
    } else {
        // Other types, such as shared resources, get no such search: the object must itself be a
        // T.
        return dynamic_cast<T*>(o);
    }
}

}  // namespace reflect_detail

// Scalars, texts and math values.
template <typename T>
struct FieldTraits {
    // A false result goes with an error reported through ctx; the comma expression does both in
    // one return. Scalars and strings are checked before they are assigned, so a value of the
    // wrong kind leaves v as it was.
    static bool Read(T& v, const nlohmann::json& j, FieldReadContext& ctx) {
        // bool has to be tested before the integral branch, because is_integral_v is true for it
        // as well and a JSON true would then be refused as not being an integer.
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) return ctx.Error("expected true or false"), false;
            v = j.get<bool>();
        } else if constexpr (std::is_enum_v<T>) {
            if (!j.is_number_integer()) return ctx.Error("expected an integer"), false;
            v = static_cast<T>(j.get<int64_t>());
        } else if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) return ctx.Error("expected an integer"), false;
            v = static_cast<T>(j.get<int64_t>());
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number()) return ctx.Error("expected a number"), false;
            v = j.get<T>();
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) return ctx.Error("expected a string"), false;
            v = j.get<std::string>();
        } else if constexpr (std::is_same_v<T, Vector2>) {
            return reflect_detail::ReadFloats(j, &v.x, 2, ctx);
        } else if constexpr (std::is_same_v<T, Vector3>) {
            return reflect_detail::ReadFloats(j, &v.x, 3, ctx);
        } else if constexpr (std::is_same_v<T, Vector4>) {
            return reflect_detail::ReadFloats(j, &v.x, 4, ctx);
        } else if constexpr (std::is_same_v<T, Rect>) {
            return reflect_detail::ReadFloats(j, &v.x, 4, ctx);
        } else if constexpr (std::is_same_v<T, Quaternion>) {
            // [x, y, z, w] or {"euler": [x, y, z]} in degrees
            if (j.is_object() && j.contains("euler")) {
                // Reading into a local keeps v unchanged if the angles are malformed. The pushed
                // pointer makes an error name the "euler" entry and not the whole value.
                Vector3 e;
                ctx.PushPointer("euler");
                bool ok = reflect_detail::ReadFloats(j["euler"], &e.x, 3, ctx);
                ctx.PopPointer();
                if (ok) v = Quaternion::Euler(e);
                return ok;
            }
            return reflect_detail::ReadFloats(j, &v.x, 4, ctx);
        } else if constexpr (std::is_same_v<T, Color>) {
            // [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA"
            if (j.is_string()) {
                std::string s = j.get<std::string>();
                // The sizes count the '#': 7 for six digits and 9 for eight. The digits are
                // checked first because strtoul would stop quietly at the first bad character and
                // return what it had so far.
                bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                           s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
                if (hex) {
                    unsigned long bits = std::strtoul(s.c_str() + 1, nullptr, 16);
                    // Six digits get an opaque alpha in the low byte, so both forms unpack alike.
                    // "#FF8000" gives 0xFF8000, then 0xFF8000FF, and so red 1, green 128/255
                    // (about 0.5), blue 0 and alpha 1.
                    if (s.size() == 7) bits = (bits << 8) | 0xFF;
                    v = Color(((bits >> 24) & 0xFF) / 255.0f, ((bits >> 16) & 0xFF) / 255.0f,
                              ((bits >> 8) & 0xFF) / 255.0f, (bits & 0xFF) / 255.0f);
                    return true;
                }
                return ctx.Error("expected a colour \"#RRGGBB\" or an array of numbers"), false;
            }
            // Three numbers are handled apart to supply alpha 1. Any other size falls through to
            // the four-number read below, which reports a mismatch.
            if (j.is_array() && j.size() == 3) {
                float c[3];
                if (!reflect_detail::ReadFloats(j, c, 3, ctx)) return false;
                v = Color(c[0], c[1], c[2], 1.0f);
                return true;
            }
            return reflect_detail::ReadFloats(j, &v.r, 4, ctx);
        } else {
            // A record: a registered plain struct read field by field.
            const TypeInfo& info = TypeOf<T>();
            if (!j.is_object()) return ctx.Error("expected an object"), false;
            bool ok = true;
            // The loop follows the keys in the content and not the registered fields, so a field
            // the content leaves out keeps the value it had.
            for (auto it = j.begin(); it != j.end(); ++it) {
                ctx.PushPointer(it.key());
                // The read stands before "&& ok" so that it runs even after an earlier failure.
                // Swapping the two would stop at the first bad field and hide the errors of the
                // rest.
                ok = info.ReadContentField(&v, it.key(), it.value(), ctx) && ok;
                ctx.PopPointer();
            }
            return ok;
        }
        return true;
    }
    // Only registered records are entered, since a handle may sit in one of their fields. Numbers,
    // texts and math values hold no references, and handles, vectors and arrays have
    // specialisations of their own. A new plain value class must be added to this list, or it will
    // be treated as a record.
    static void Remap(T& v, const RemapTable& table) {
        if constexpr (std::is_class_v<T> && !std::is_same_v<T, std::string> && !std::is_same_v<T, Vector2> &&
                      !std::is_same_v<T, Vector3> && !std::is_same_v<T, Vector4> && !std::is_same_v<T, Rect> &&
                      !std::is_same_v<T, Quaternion> && !std::is_same_v<T, Color>) {
            TypeOf<T>().RemapFields(&v, table);
        } else {
            (void)v;
            (void)table;
        }
    }
    static void Hash(const T& v, StateHasher& h) {
        if constexpr (std::is_same_v<T, bool>) {
            h.Bool(v);
        } else if constexpr (std::is_enum_v<T>) {
            h.I64(static_cast<int64_t>(v));
        } else if constexpr (std::is_integral_v<T>) {
            // Integers of up to four bytes are widened to 32 bits with their sign, so -1 enters
            // the hash as 0xFFFFFFFF whether it is held in an int8_t or an int.
            if constexpr (sizeof(T) <= 4) h.U32(static_cast<uint32_t>(v));
            else h.U64(static_cast<uint64_t>(v));
        } else if constexpr (std::is_same_v<T, float>) {
            h.F32(v);
        } else if constexpr (std::is_same_v<T, double>) {
            h.F64(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            h.Text(v);
        } else if constexpr (std::is_same_v<T, Vector2>) {
            h.F32(v.x), h.F32(v.y);
        } else if constexpr (std::is_same_v<T, Vector3>) {
            h.F32(v.x), h.F32(v.y), h.F32(v.z);
        } else if constexpr (std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion>) {
            h.F32(v.x), h.F32(v.y), h.F32(v.z), h.F32(v.w);
        } else if constexpr (std::is_same_v<T, Rect>) {
            h.F32(v.x), h.F32(v.y), h.F32(v.width), h.F32(v.height);
        } else if constexpr (std::is_same_v<T, Color>) {
            h.F32(v.r), h.F32(v.g), h.F32(v.b), h.F32(v.a);
        } else {
            // As in Read, a type that matches no branch above is taken to be a registered record,
            // and its fields are hashed through its TypeInfo.
            TypeOf<T>().HashFields(&v, h);
        }
    }
    static std::string Describe(const T& v) {
        if constexpr (std::is_same_v<T, bool>) {
            return v ? "true" : "false";
        } else if constexpr (std::is_enum_v<T>) {
            return fmt::format("{}", static_cast<int64_t>(v));
        } else if constexpr (std::is_arithmetic_v<T>) {
            return fmt::format("{}", v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return "\"" + v + "\"";
        } else if constexpr (std::is_same_v<T, Vector2>) {
            return fmt::format("({}, {})", v.x, v.y);
        } else if constexpr (std::is_same_v<T, Vector3>) {
            return fmt::format("({}, {}, {})", v.x, v.y, v.z);
        } else if constexpr (std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion>) {
            return fmt::format("({}, {}, {}, {})", v.x, v.y, v.z, v.w);
        } else if constexpr (std::is_same_v<T, Rect>) {
            return fmt::format("(x {}, y {}, w {}, h {})", v.x, v.y, v.width, v.height);
        } else if constexpr (std::is_same_v<T, Color>) {
            return fmt::format("RGBA({}, {}, {}, {})", v.r, v.g, v.b, v.a);
        } else {
            std::string out = "{";
            TypeOf<T>().ForEachField([&](const FieldInfo& f) {
                // The text is one character long while it holds just the opening brace, so a
                // longer one means a field has been written and a comma is due.
                if (out.size() > 1) out += ", ";
                out += f.Name() + ": " + f.Describe(&v);
            });
            return out + "}";
        }
    }
};

// A handle cannot be filled while its content is being read, because the object it names may not
// exist yet. Read therefore only leaves a request with the context, and a true result means the
// request was accepted, not that the target was found.
template <typename T>
struct FieldTraits<Handle<T>> {
    static bool Read(Handle<T>& h, const nlohmann::json& j, FieldReadContext& ctx) {
        // Cleared first, so that a null in content, or a reference that later fails to resolve,
        // leaves the handle empty and not on its former target.
        h.Reset();
        if (j.is_null()) return true;
        Handle<T>* slot = &h;
        // The callback keeps the address of the handle, so whatever contains the handle must not
        // move or be destroyed until the deferred references have been resolved. It returns the
        // error text, which is empty on success; a null object adds no error here.
        ctx.DeferReference(j, [slot](Object* o) -> std::string {
            if (!o) return {};
            T* t = reflect_detail::CastTarget<T>(o);
            if (!t) return "the reference does not lead to " + reflect_detail::TypeNameWithArticle<T>();
            *slot = t;
            return {};
        });
        return true;
    }
    static void Remap(Handle<T>& h, const RemapTable& table) {
        // An empty handle, or one whose target is gone, is left alone. The table works on plain
        // Objects, so its answer is cast back to T, and the handle becomes empty if the cast gives
        // null.
        if (Object* o = h.Get()) h = reflect_detail::CastTarget<T>(table.Map(o));
    }
    // Get() gives null for a target that has been destroyed, so such a handle hashes the same as
    // one that was never set.
    static void Hash(const Handle<T>& v, StateHasher& h) { HashObjectPlace(v.Get(), h); }
    static std::string Describe(const Handle<T>& h) {
        Object* o = h.Get();
        return o ? "-> " + o->name() : "none";
    }
};

template <typename T, typename A>
struct FieldTraits<std::vector<T, A>> {
    static bool Read(std::vector<T, A>& v, const nlohmann::json& j, FieldReadContext& ctx) {
        if (!j.is_array()) return ctx.Error("expected an array"), false;
        // Clearing before the resize makes every element start from its default. Without it, a
        // record element would keep old values for the keys its new content leaves out.
        v.clear();
        v.resize(j.size());  // sized once: deferred references keep pointers to elements
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.PushPointer(std::to_string(i));
            // A vector of bool packs its elements and cannot give out a bool reference, so a bool
            // is read into this local and then stored. Other types are read in place, which
            // deferred handles depend on: one read into the local would leave its callback with a
            // dead address.
            T value{};
            if constexpr (std::is_same_v<T, bool>) {
                ok = FieldTraits<T>::Read(value, j[i], ctx) && ok;
                v[i] = value;
            } else {
                ok = FieldTraits<T>::Read(v[i], j[i], ctx) && ok;
            }
            ctx.PopPointer();
        }
        return ok;
    }
    static void Remap(std::vector<T, A>& v, const RemapTable& table) {
        // Bools hold no references, and the loop would not compile for them, since the packed
        // elements cannot bind to auto&.
        if constexpr (!std::is_same_v<T, bool>)
            for (auto& e : v) FieldTraits<T>::Remap(e, table);
    }
    static void Hash(const std::vector<T, A>& v, StateHasher& h) {
        // The length goes in first to keep nested lists apart. [[1], [2, 3]] feeds 2, 1, 1, 2, 2,
        // 3 and [[1, 2], [3]] feeds 2, 2, 1, 2, 1, 3; without lengths both would feed 1, 2, 3.
        h.U32(static_cast<uint32_t>(v.size()));
        for (size_t i = 0; i < v.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) h.Bool(v[i]);
            else FieldTraits<T>::Hash(v[i], h);
        }
    }
    static std::string Describe(const std::vector<T, A>& v) {
        std::string out = "[";
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out += ", ";
            if constexpr (std::is_same_v<T, bool>) out += v[i] ? "true" : "false";
            else out += FieldTraits<T>::Describe(v[i]);
        }
        return out + "]";
    }
};

template <typename T, size_t N>
struct FieldTraits<std::array<T, N>> {
    static bool Read(std::array<T, N>& v, const nlohmann::json& j, FieldReadContext& ctx) {
        // The size is part of the type, so content must give exactly N values. The elements are
        // not reset first as they are for a vector, so a record element keeps its present value
        // for each key that is left out.
        if (!j.is_array() || j.size() != N) return ctx.Error(fmt::format("expected an array of {} values", N)), false;
        bool ok = true;
        for (size_t i = 0; i < N; ++i) {
            ctx.PushPointer(std::to_string(i));
            ok = FieldTraits<T>::Read(v[i], j[i], ctx) && ok;
            ctx.PopPointer();
        }
        return ok;
    }
    static void Remap(std::array<T, N>& v, const RemapTable& table) {
        for (auto& e : v) FieldTraits<T>::Remap(e, table);
    }
    static void Hash(const std::array<T, N>& v, StateHasher& h) {
        // No length is hashed, because N is the same for every value of this type.
        for (const T& e : v) FieldTraits<T>::Hash(e, h);
    }
    static std::string Describe(const std::array<T, N>& v) {
        std::string out = "[";
        for (size_t i = 0; i < N; ++i) out += (i ? ", " : "") + FieldTraits<T>::Describe(v[i]);
        return out + "]";
    }
};

// For component types the untyped pointer is always the Component subobject (which need not
// sit at offset 0 when a class has several bases); for records it is the record itself.
template <typename C, typename F>
class MemberField final : public FieldInfo {
public:
    MemberField(std::string name, FieldRole role, F C::*member) : FieldInfo(std::move(name), role), _member(member) {}
    // Uses the member's own assignment, so a copied handle still refers to the source's target
    // until Remap moves it to the matching one.
    void Copy(void* dst, const void* src) const override { Self(dst)->*_member = Self(src)->*_member; }
    void Remap(void* obj, const RemapTable& table) const override {
        FieldTraits<F>::Remap(Self(obj)->*_member, table);
    }
    bool Read(void* obj, const nlohmann::json& value, FieldReadContext& ctx) const override {
        return FieldTraits<F>::Read(Self(obj)->*_member, value, ctx);
    }
    std::string Describe(const void* obj) const override { return FieldTraits<F>::Describe(Self(obj)->*_member); }
    void Hash(const void* obj, StateHasher& h) const override { FieldTraits<F>::Hash(Self(obj)->*_member, h); }
    // Only these exact types have a kind. An enum, an unsigned integer, a handle, a container or a
    // record is Other.
    FieldKind Kind() const override {
        if constexpr (std::is_same_v<F, bool>) return FieldKind::Bool;
        else if constexpr (std::is_same_v<F, int>) return FieldKind::Int;
        else if constexpr (std::is_same_v<F, float>) return FieldKind::Float;
        else if constexpr (std::is_same_v<F, double>) return FieldKind::Double;
        else if constexpr (std::is_same_v<F, std::string>) return FieldKind::Text;
        else if constexpr (std::is_same_v<F, Vector2>) return FieldKind::Vector2;
        else if constexpr (std::is_same_v<F, Vector3>) return FieldKind::Vector3;
        else if constexpr (std::is_same_v<F, Vector4>) return FieldKind::Vector4;
        else if constexpr (std::is_same_v<F, Color>) return FieldKind::Color;
        else return FieldKind::Other;
    }
    // Gives direct access only where Kind() tells the caller which type the pointer leads to; for
    // Other it returns null, and Describe still gives a text.
    void* Address(void* obj) const override {
        if (Kind() == FieldKind::Other) return nullptr;
        return &(Self(obj)->*_member);
    }

private:
    static C* Self(void* p) {
        // The step through Component lets the compiler adjust the pointer when that base is not at
        // the start of C. The caller must therefore pass a Component* as the void*; a pointer to
        // the derived class would be misread in that case.
        if constexpr (std::is_base_of_v<Component, C>) return static_cast<C*>(static_cast<Component*>(p));
        else return static_cast<C*>(p);
    }
    static const C* Self(const void* p) {
        if constexpr (std::is_base_of_v<Component, C>)
            return static_cast<const C*>(static_cast<const Component*>(p));
        else return static_cast<const C*>(p);
    }
    F C::*_member;
};

namespace reflect_detail {

// Splits the type of a handler method into its class and its argument. Only non-const methods with
// no parameter or one have a specialisation, so registering another shape fails to compile.
template <typename M>
struct MemberFn;
template <typename C, typename R>
struct MemberFn<R (C::*)()> {
    using Class = C;
    static constexpr int arity = 0;
};
template <typename C, typename R, typename A>
struct MemberFn<R (C::*)(A)> {
    using Class = C;
    using Arg = A;
    static constexpr int arity = 1;
};

// Picks the accessor by the parameter type, with const and reference removed. decltype(auto) keeps
// a reference as a reference, so a record reaches the handler without a copy on the way.
template <typename A>
decltype(auto) ArgAs(const MessageArg& a) {
    using D = std::remove_cv_t<std::remove_reference_t<A>>;
    if constexpr (std::is_same_v<D, bool>) return a.AsBool();
    else if constexpr (std::is_same_v<D, int>) return a.AsInt();
    else if constexpr (std::is_enum_v<D>) return static_cast<D>(a.AsInt());
    else if constexpr (std::is_same_v<D, float>) return a.AsFloat();
    else if constexpr (std::is_same_v<D, double>) return static_cast<double>(a.AsFloat());
    else if constexpr (std::is_same_v<D, std::string>) return std::string(a.AsString());
    else if constexpr (std::is_same_v<D, std::string_view>) return a.AsString();
    else if constexpr (std::is_same_v<D, Vector3>) return a.AsVector3();
    else if constexpr (std::is_same_v<D, Quaternion>) return a.AsQuaternion();
    else if constexpr (std::is_same_v<D, Color>) return a.AsColor();
    else if constexpr (std::is_pointer_v<D>) {
        using P = std::remove_cv_t<std::remove_pointer_t<D>>;
        // Uses the same rules as references in content: a handler that takes a component pointer
        // can be sent a GameObject and receives the component found on it. It must be ready for
        // null when nothing fits.
        return static_cast<D>(CastTarget<P>(a.AsObject()));
    } else {
        // Stands in when the message carries no record of this type, so that the handler still
        // gets a valid reference. It is static because the reference outlives this call.
        static const D empty{};
        const D* r = a.AsRecord<D>();
        return static_cast<const D&>(r ? *r : empty);
    }
}

// The method is a template argument, so each handler becomes an ordinary function of one common
// signature, and its address can be stored without any captured state.
template <auto Method>
void Invoke(Component* c, const MessageArg& a) {
    using F = MemberFn<decltype(Method)>;
    // This cast is unchecked: the component must really be of the class that declares the method,
    // or of one derived from it.
    auto* self = static_cast<typename F::Class*>(c);
    // A method without a parameter can handle a message that carries an argument; the argument is
    // ignored.
    if constexpr (F::arity == 0) {
        (void)a;
        (self->*Method)();
    } else {
        (self->*Method)(ArgAs<typename F::Arg>(a));
    }
}

}  // namespace reflect_detail

template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}
    // An authored value under a name of its own; TR_FIELD and TR_STATE name it after the member.
    template <typename C, typename F>
    TypeBuilder& Field(const char* name, F C::*member) {
        return Field(FieldRole::Authored, name, member);
    }
    template <typename C, typename F>
    TypeBuilder& Field(FieldRole role, const char* name, F C::*member) {
        // Naming an inherited member yields a pointer typed on the base that declares it, so C may
        // be a base of T. Only members of unrelated classes are refused.
        static_assert(std::is_base_of_v<C, T>, "the member belongs to another class");
        // The field is built for C, the declaring class, and not for T, so its cast leads to the
        // part of the object that holds the member.
        _info.fields.push_back(std::make_unique<MemberField<C, F>>(name, role, member));
        return *this;
    }
    template <auto Method>
    TypeBuilder& Handler(MessageId message) {
        _info.handlers.emplace_back(message, &reflect_detail::Invoke<Method>);
        return *this;
    }

private:
    TypeInfo& _info;
};

// Does its work in the constructor, so defining one static object registers the type during static
// initialisation. The TypeInfo is filled completely before it is added to the registry.
template <typename T, typename Base>
struct TypeRegistrar {
    TypeRegistrar(const char* name, void (*describe)(TypeBuilder<T>&)) {
        TypeInfo& info = TypeOf<T>();
        info.name = name;
        // Only the address of the base's TypeInfo is taken and nothing is read from it, so the
        // base may be registered later than this type. Records pass void and set no base.
        if constexpr (!std::is_void_v<Base>) info.base = &TypeOf<Base>();
        // Records, abstract components and components without a default constructor get no
        // factory, since make_unique<T>() could not create them as a Component.
        if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                      std::is_default_constructible_v<T>) {
            info.factory = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        }
        TypeBuilder<T> builder(info);
        if (describe) describe(builder);
        TypeRegistry::Add(info);
    }
};

}  // namespace engine

// The body is a member function of a class with `Self` naming the registered type, so that
// TR_FIELD and TR_STATE name the member once.
#define TR_REGISTER_NAMED(Ident, Type, Base, Name)                                                   \
    namespace {                                                                                      \
    struct TrDescribe_##Ident {                                                                      \
        using Self = Type;                                                                           \
        static void Describe(::engine::TypeBuilder<Type>& t);                                        \
    };                                                                                               \
    [[maybe_unused]] const ::engine::TypeRegistrar<Type, Base> trRegistrar_##Ident(Name,             \
                                                                                   &TrDescribe_##Ident::Describe); \
    }                                                                                                \
    void TrDescribe_##Ident::Describe([[maybe_unused]] ::engine::TypeBuilder<Type>& t)

// The expansion ends in a function header, so the braces that follow become the body of Describe
// and are required even when empty. Type is also pasted into the names of the struct and the
// registrar, so it must be a single identifier.
#define TR_REGISTER_TYPE(Type, Base) TR_REGISTER_NAMED(Type, Type, Base, #Type)

// A plain struct held by value in component fields (read from a JSON object, copied, remapped).
#define TR_REGISTER_RECORD(Type) TR_REGISTER_TYPE(Type, void)

// TR_REGISTER_NAMED is for types whose name is qualified (nested records, for example): an
// identifier for the registrar, the type, its base (or void) and the name content uses.

#define TR_FIELD(member) t.Field(::engine::FieldRole::Authored, #member, &Self::member)
// Both macros rely on the names t and Self, so they work only inside a registration body.
// TR_STATE(firstFrame) becomes t.Field(::engine::FieldRole::State, "firstFrame",
// &Self::firstFrame); renaming a member therefore renames its field too.
#define TR_STATE(member) t.Field(::engine::FieldRole::State, #member, &Self::member)
