#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Message.h"

namespace engine {

// A keyframed clip, held by value in an animator's states and authored in content:
//
//   {"name": "Pulse", "loop": true, "length": 1,
//    "curves": [{"path": "Icon", "property": "localScale.x", "keys": [[0, 1], [0.5, 1.2], [1, 1]]}],
//    "events": [{"time": 1, "message": "EndAnim", "argument": 2}]}
//
// Curve properties: "localPosition.x|y|z", "localEulerAngles.x|y|z", "localScale.x|y|z" of the
// object at `path` below the animator ("" is the animator's own object); "active" (shown from
// 0.5 up); "material.<name>", a float of the object's renderer's own material; any other name
// goes to the object's components that take animated floats (AnimatedFloatTarget), such as an
// image's "alpha".
struct AnimationClip {
    enum class Interpolation : int32_t { Linear = 0, Constant = 1, Smooth = 2 };

    // Content: [time, value] or {"time": t, "value": v}.
    struct Keyframe {
        float time = 0.0f;  // seconds
        float value = 0.0f;
    };
    struct Curve {
        std::string path;
        std::string property;
        Interpolation interpolation = Interpolation::Linear;
        std::vector<Keyframe> keys;  // in time order
        // Held before the first key and after the last; 0 without keys.
        float Evaluate(float time) const;
    };
    // Content: a number, a text or true/false; absent or null for none.
    struct EventArgument {
        enum class Kind : int32_t { None = 0, Bool = 1, Int = 2, Float = 3, String = 4 };
        Kind kind = Kind::None;
        bool boolValue = false;
        int32_t intValue = 0;
        float floatValue = 0.0f;
        std::string stringValue;
        // Borrows stringValue: valid while this argument lives.
        MessageArg ToMessageArg() const;
    };
    // Sends `message` with `argument` to the animator's object when the clip passes `time`.
    struct Event {
        float time = 0.0f;
        std::string message;
        EventArgument argument;
    };

    std::string name;
    // Seconds; 0 takes the time of the last key or event.
    float length = 0.0f;
    bool loop = false;
    std::vector<Curve> curves;
    std::vector<Event> events;

    float Length() const;
};

}  // namespace engine
