#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/AnimationClip.h"

namespace engine {

// States, parameters and transitions of an Animator, held by value and authored in content:
//
//   {"parameters": [{"name": "Animate", "type": "Trigger"}, {"name": "won", "type": "Int"}],
//    "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": {...}}, {"name": "Pop", "speed": 2, "clip": {...}}],
//    "transitions": [{"from": "Idle", "to": "Pop", "conditions": [{"mode": "If", "parameter": "Animate"}]},
//                    {"from": "Pop", "to": "Idle", "hasExitTime": true, "exitTime": 1}]}
//
// A transition from ANY_STATE leaves whichever state plays; those are checked before the current
// state's own, each group in listed order, and the first that holds is taken (one per update).
// It holds when the state's normalized time has reached exitTime (if hasExitTime) and every
// condition holds; a transition with neither is never taken. Taking it uses up its triggers.
// States switch at once: there is no cross-fade.
struct AnimatorController {
    static constexpr const char* ANY_STATE = "Any State";

    enum class ParameterType : int32_t { Float = 0, Int = 1, Bool = 2, Trigger = 3 };
    // If / IfNot: a bool is true / false, a trigger is set. Greater / Less: a float or an int
    // against the threshold. Equals / NotEqual: an int against the threshold.
    enum class ConditionMode : int32_t { If = 0, IfNot = 1, Greater = 2, Less = 3, Equals = 4, NotEqual = 5 };

    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
        float defaultFloat = 0.0f;
        int32_t defaultInt = 0;
        bool defaultBool = false;
    };
    struct Condition {
        ConditionMode mode = ConditionMode::If;
        std::string parameter;
        float threshold = 0.0f;
    };
    struct Transition {
        std::string from;  // a state's name or ANY_STATE
        std::string to;
        bool hasExitTime = false;
        float exitTime = 1.0f;  // normalized: 1 is the end of the clip's first pass
        // For ANY_STATE transitions: whether it may restart the state that plays.
        bool canTransitionToSelf = true;
        std::vector<Condition> conditions;
    };
    struct State {
        std::string name;
        float speed = 1.0f;
        AnimationClip clip;
    };

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    // The state an animator starts in and returns to when re-enabled; empty: the first one.
    std::string defaultState;
};

}  // namespace engine
