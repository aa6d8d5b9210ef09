/*
 * Registers the animator controller's records with the reflection system, so that their fields can
 * be reached by the names given here. The records nest: a controller holds parameters, states and
 * transitions, and a transition holds its conditions. Nothing is evaluated or checked at this
 * point, and the links between records, such as a transition's two ends, stay plain names.
 */
#include "engine/render/AnimatorController.h"

#include "engine/core/Reflect.h"
#include "engine/render/AnimationFieldTraits.h"

namespace engine {

// The names stand in the order of the enumerators' values: "Trigger" is fourth and
// ParameterType::Trigger is 3. A new or moved enumerator needs the same change here.
TR_NAMED_ENUM_FIELD(AnimatorController::ParameterType, "Float", "Int", "Bool", "Trigger");
TR_NAMED_ENUM_FIELD(AnimatorController::ConditionMode, "If", "IfNot", "Greater", "Less", "Equals", "NotEqual");

TR_REGISTER_NAMED(AnimatorControllerParameter, AnimatorController::Parameter, void, "AnimatorController.Parameter") {
    t.Field("name", &AnimatorController::Parameter::name);
    t.Field("type", &AnimatorController::Parameter::type);
    t.Field("defaultFloat", &AnimatorController::Parameter::defaultFloat);
    t.Field("defaultInt", &AnimatorController::Parameter::defaultInt);
    t.Field("defaultBool", &AnimatorController::Parameter::defaultBool);
}

TR_REGISTER_NAMED(AnimatorControllerCondition, AnimatorController::Condition, void, "AnimatorController.Condition") {
    t.Field("mode", &AnimatorController::Condition::mode);
    t.Field("parameter", &AnimatorController::Condition::parameter);
    t.Field("threshold", &AnimatorController::Condition::threshold);
}

TR_REGISTER_NAMED(AnimatorControllerTransition, AnimatorController::Transition, void, "AnimatorController.Transition") {
    t.Field("from", &AnimatorController::Transition::from);
    t.Field("to", &AnimatorController::Transition::to);
    t.Field("hasExitTime", &AnimatorController::Transition::hasExitTime);
    t.Field("exitTime", &AnimatorController::Transition::exitTime);
    t.Field("canTransitionToSelf", &AnimatorController::Transition::canTransitionToSelf);
    t.Field("conditions", &AnimatorController::Transition::conditions);
}

TR_REGISTER_NAMED(AnimatorControllerState, AnimatorController::State, void, "AnimatorController.State") {
    t.Field("name", &AnimatorController::State::name);
    t.Field("speed", &AnimatorController::State::speed);
    t.Field("clip", &AnimatorController::State::clip);
}

// These strings are the keys authored content uses, as in the header's example, so a member can be
// renamed freely but its string cannot.
TR_REGISTER_RECORD(AnimatorController) {
    t.Field("parameters", &AnimatorController::parameters);
    t.Field("states", &AnimatorController::states);
    t.Field("transitions", &AnimatorController::transitions);
    t.Field("defaultState", &AnimatorController::defaultState);
}

}  // namespace engine
