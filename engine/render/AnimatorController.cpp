/*
 * Registers the controller's nested types, innermost first, so that reflection can reach their
 * fields by name. Parameters, conditions, transitions and states come before the controller record
 * whose lists hold them. No playback logic runs here; a field left out of its block stays unknown
 * to reflection.
 */
#include "engine/render/AnimatorController.h"

#include "engine/core/Reflect.h"
#include "engine/render/AnimationFieldTraits.h"

namespace engine {

// Names follow the enumerators' values, 0 to 3, so Trigger comes last as 3; keep both lists in
// step when adding one.
TR_NAMED_ENUM_FIELD(AnimatorController::ParameterType, "Float", "Int", "Bool", "Trigger");
TR_NAMED_ENUM_FIELD(AnimatorController::ConditionMode, "If", "IfNot", "Greater", "Less", "Equals", "NotEqual");

TR_REGISTER_NAMED(AnimatorControllerParameter, AnimatorController::Parameter, void, "AnimatorController.Parameter") {
    TR_FIELD(name);
    TR_FIELD(type);
    TR_FIELD(defaultFloat);
    TR_FIELD(defaultInt);
    TR_FIELD(defaultBool);
}

TR_REGISTER_NAMED(AnimatorControllerCondition, AnimatorController::Condition, void, "AnimatorController.Condition") {
    TR_FIELD(mode);
    TR_FIELD(parameter);
    TR_FIELD(threshold);
}

TR_REGISTER_NAMED(AnimatorControllerTransition, AnimatorController::Transition, void, "AnimatorController.Transition") {
    TR_FIELD(from);
    TR_FIELD(to);
    TR_FIELD(hasExitTime);
    TR_FIELD(exitTime);
    TR_FIELD(canTransitionToSelf);
    TR_FIELD(conditions);
}

TR_REGISTER_NAMED(AnimatorControllerState, AnimatorController::State, void, "AnimatorController.State") {
    TR_FIELD(name);
    TR_FIELD(speed);
    TR_FIELD(clip);
}

TR_REGISTER_RECORD(AnimatorController) {
    TR_FIELD(parameters);
    TR_FIELD(states);
    TR_FIELD(transitions);
    TR_FIELD(defaultState);
}

}  // namespace engine
