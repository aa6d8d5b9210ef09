/*
 * Reads clips from JSON content and evaluates them. The field traits turn keys and event arguments
 * into typed values, and the registrations list the fields content may set. Evaluate relies on
 * keys in time order, which reading does not establish: Animator::Bind sorts them before it plays
 * a clip.
 */
#include "engine/render/AnimationClip.h"

#include <algorithm>

#include "engine/core/Reflect.h"
#include "engine/render/AnimationFieldTraits.h"

namespace engine {

TR_NAMED_ENUM_FIELD(AnimationClip::Interpolation, "Linear", "Constant", "Smooth");

template <>
struct FieldTraits<AnimationClip::Keyframe> {
    static bool Read(AnimationClip::Keyframe& v, const nlohmann::json& j, FieldReadContext& ctx) {
        if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
            v.time = j[0].get<float>();
            v.value = j[1].get<float>();
            return true;
        }
        // The size test refuses an object with further members, so a misspelt extra is reported
        // instead of ignored.
        if (j.is_object() && j.contains("time") && j.contains("value") && j.size() == 2 && j["time"].is_number() &&
            j["value"].is_number()) {
            v.time = j["time"].get<float>();
            v.value = j["value"].get<float>();
            return true;
        }
        ctx.Error("expected a key [time, value] or {\"time\": number, \"value\": number}");
        return false;
    }
    static void Remap(AnimationClip::Keyframe&, const RemapTable&) {}
    static std::string Describe(const AnimationClip::Keyframe& v) { return fmt::format("[{}, {}]", v.time, v.value); }
    static void Hash(const AnimationClip::Keyframe& v, StateHasher& h) { h.F32(v.time), h.F32(v.value); }
};

template <>
struct FieldTraits<AnimationClip::EventArgument> {
    using A = AnimationClip::EventArgument;
    static bool Read(A& v, const nlohmann::json& j, FieldReadContext& ctx) {
        // Starting from a fresh value clears what an earlier kind left behind; null then simply
        // stays None.
        v = A();
        if (j.is_null()) return true;
        if (j.is_boolean()) {
            v.kind = A::Kind::Bool;
            v.boolValue = j.get<bool>();
        } else if (j.is_number_integer()) {
            // Integers are tested first because is_number() accepts them too: 2 becomes an Int,
            // 2.0 a Float.
            v.kind = A::Kind::Int;
            v.intValue = static_cast<int32_t>(j.get<int64_t>());
        } else if (j.is_number()) {
            v.kind = A::Kind::Float;
            v.floatValue = j.get<float>();
        } else if (j.is_string()) {
            v.kind = A::Kind::String;
            v.stringValue = j.get<std::string>();
        } else {
            ctx.Error("expected a number, a text, true or false");
            return false;
        }
        return true;
    }
    static void Remap(A&, const RemapTable&) {}
    static void Hash(const A& v, StateHasher& h) {
        // All the value fields are hashed whatever the kind, so a stale one would make equal
        // arguments hash differently; Read prevents that by resetting.
        h.I32(static_cast<int32_t>(v.kind));
        h.Bool(v.boolValue);
        h.I32(v.intValue);
        h.F32(v.floatValue);
        h.Text(v.stringValue);
    }
    static std::string Describe(const A& v) {
        switch (v.kind) {
            case A::Kind::None:
                return "none";
            case A::Kind::Bool:
                return v.boolValue ? "true" : "false";
            case A::Kind::Int:
                return fmt::format("{}", v.intValue);
            case A::Kind::Float:
                return fmt::format("{}", v.floatValue);
            case A::Kind::String:
                return "\"" + v.stringValue + "\"";
        }
        return "none";
    }
};

TR_REGISTER_NAMED(AnimationClipCurve, AnimationClip::Curve, void, "AnimationClip.Curve") {
    TR_FIELD(path);
    TR_FIELD(property);
    TR_FIELD(interpolation);
    TR_FIELD(keys);
}

TR_REGISTER_NAMED(AnimationClipEvent, AnimationClip::Event, void, "AnimationClip.Event") {
    TR_FIELD(time);
    TR_FIELD(message);
    TR_FIELD(argument);
}

TR_REGISTER_RECORD(AnimationClip) {
    TR_FIELD(name);
    TR_FIELD(length);
    TR_FIELD(loop);
    TR_FIELD(curves);
    TR_FIELD(events);
}

float AnimationClip::Curve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The two returns above leave a time strictly between the first and last key, so a later key
    // exists and has one before it. Of two keys at the same time, the later listed one starts the
    // next segment, which makes a jump.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float span = b.time - a.time;
    float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    switch (interpolation) {
        case Interpolation::Constant:
            return a.value;
        case Interpolation::Smooth:
            // Eases in and out. With keys [0, 1] and [0.5, 1.2], time 0.125 gives f = 0.25, eased
            // to 0.15625: the result is 1.03125, where Linear gives 1.05.
            f = f * f * (3.0f - 2.0f * f);
            break;
        case Interpolation::Linear:
            break;
    }
    return a.value + (b.value - a.value) * f;
}

MessageArg AnimationClip::EventArgument::ToMessageArg() const {
    switch (kind) {
        case Kind::None:
            return {};
        case Kind::Bool:
            return MessageArg(boolValue);
        case Kind::Int:
            return MessageArg(static_cast<int>(intValue));
        case Kind::Float:
            return MessageArg(floatValue);
        case Kind::String:
            return MessageArg(std::string_view(stringValue));
    }
    return {};
}

float AnimationClip::Length() const {
    // A set length wins even over later keys or events. Without one, keys ending at 0.5 and an
    // event at 0.8 give 0.8.
    if (length > 0.0f) return length;
    float end = 0.0f;
    for (const Curve& c : curves)
        if (!c.keys.empty()) end = std::max(end, c.keys.back().time);
    for (const Event& e : events) end = std::max(end, e.time);
    return end;
}

}  // namespace engine
