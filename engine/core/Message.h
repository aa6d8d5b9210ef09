/*
 * Supplies the two parts of a message send: an interned id to compare and one tagged argument. A
 * MessageArg constructor sets the kind together with the matching union member, and the As
 * functions test the kind before reading, so a mismatch gives a default value instead of another
 * member's bytes. A few scalar kinds also convert into one another.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Object;

// A message name interned once; sending compares ids, never strings.
class MessageId {
public:
    MessageId() = default;
    explicit MessageId(std::string_view name);  // interns the name
    uint32_t Value() const { return _id; }
    const std::string& Name() const;
    bool operator==(const MessageId&) const = default;
    bool IsValid() const { return _id != 0; }
    static uint32_t Count();

private:
    uint32_t _id = 0;
};

// A per-type tag without RTTI, for typed record arguments.
using TypeTag = const void*;
template <typename T>
TypeTag TagOf() {
    // Each T gets its own static, so its address identifies the type; the value is never read.
    static const char tag = 0;
    return &tag;
}

// The optional single argument of a message: nothing, a scalar, a text, a vector, an object or
// a pointer to any other value. It only borrows: texts and records live as long as the send.
class MessageArg {
public:
    enum class Kind : uint8_t { None, Bool, Int, Float, String, Vector3, Quaternion, Color, Object, Record };

    MessageArg() = default;
    MessageArg(bool v) : _kind(Kind::Bool) { _u.b = v; }
    MessageArg(int v) : _kind(Kind::Int) { _u.i = v; }
    MessageArg(float v) : _kind(Kind::Float) { _u.f = v; }
    // Without this overload a double argument would be ambiguous between bool, int and float.
    MessageArg(double v) : _kind(Kind::Float) { _u.f = static_cast<float>(v); }
    // Needs a non-null, null-terminated string, since the length is counted here.
    MessageArg(const char* s) : _kind(Kind::String) { _u.s = {s, std::char_traits<char>::length(s)}; }
    MessageArg(std::string_view s) : _kind(Kind::String) { _u.s = {s.data(), s.size()}; }
    MessageArg(const std::string& s) : _kind(Kind::String) { _u.s = {s.data(), s.size()}; }
    MessageArg(const engine::Vector3& v) : _kind(Kind::Vector3) { _u.v = v; }
    MessageArg(const engine::Quaternion& q) : _kind(Kind::Quaternion) { _u.q = q; }
    MessageArg(const engine::Color& c) : _kind(Kind::Color) { _u.c = c; }
    // A pointer to a derived class prefers this overload to the bool one, provided the class
    // definition is visible at the call.
    MessageArg(engine::Object* o) : _kind(Kind::Object) { _u.o = o; }
    template <typename T>
    static MessageArg Record(const T& value) {
        MessageArg a;
        a._kind = Kind::Record;
        a._u.r = {&value, TagOf<T>()};
        return a;
    }

    Kind kind() const { return _kind; }
    // An Int is true when nonzero; a Float reads as false whatever its value.
    bool AsBool() const { return _kind == Kind::Bool ? _u.b : (_kind == Kind::Int ? _u.i != 0 : false); }
    int AsInt() const {
        // A Float is truncated toward zero, so 2.9 gives 2 and -2.9 gives -2; a Bool gives 0 or 1.
        return _kind == Kind::Int ? _u.i : (_kind == Kind::Float ? static_cast<int>(_u.f) : (_kind == Kind::Bool ? _u.b : 0));
    }
    float AsFloat() const {
        // Int is the only other kind converted; a Bool reads as 0.
        return _kind == Kind::Float ? _u.f : (_kind == Kind::Int ? static_cast<float>(_u.i) : 0.0f);
    }
    std::string_view AsString() const { return _kind == Kind::String ? std::string_view(_u.s.p, _u.s.n) : std::string_view(); }
    engine::Vector3 AsVector3() const { return _kind == Kind::Vector3 ? _u.v : engine::Vector3(); }
    engine::Quaternion AsQuaternion() const { return _kind == Kind::Quaternion ? _u.q : engine::Quaternion(); }
    engine::Color AsColor() const { return _kind == Kind::Color ? _u.c : engine::Color(); }
    engine::Object* AsObject() const { return _kind == Kind::Object ? _u.o : nullptr; }
    template <typename T>
    const T* AsRecord() const {
        // The tag must match the exact type given to Record; asking for a base class of it returns
        // null.
        return _kind == Kind::Record && _u.r.tag == TagOf<T>() ? static_cast<const T*>(_u.r.p) : nullptr;
    }

private:
    Kind _kind = Kind::None;
    union U {
        // Written out because a member type with a non-trivial default constructor would otherwise
        // leave the union without one.
        U() : i(0) {}
        bool b;
        int i;
        float f;
        struct { const char* p; size_t n; } s;
        engine::Vector3 v;
        engine::Quaternion q;
        engine::Color c;
        engine::Object* o;
        struct { const void* p; TypeTag tag; } r;
    } _u;
};

enum class SendMessageOptions : int32_t { RequireReceiver = 0, DontRequireReceiver = 1 };

}  // namespace engine
