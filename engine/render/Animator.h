#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Message.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector3.h"
#include "engine/render/AnimatorController.h"

namespace engine {

class AnimatedFloatTarget;
class Component;
class GameObject;
class Material;
class Transform;

// Plays the states of its controller: named parameters drive transitions between states, each
// state plays a keyframed clip onto the objects below the animator and sends the clip's events
// as messages to the animator's own object.
//
// It evaluates in its own LateUpdate, after every Update and routine of the frame, so a trigger
// set anywhere in the frame is seen the same frame. Normal mode runs on scaled time (a time scale
// of 0 holds it), UnscaledTime on real frame time. An event fires once each time the clip's
// time passes it (a looping clip fires it once per pass; an event at 0 fires when the state is
// entered). Disabling the animator or its object returns it to the default state, at time 0,
// with parameters at their defaults (unless keepAnimatorStateOnDisable), so showing an object
// plays its animation from the start; values set while it is off apply when it is on again.
//
// Curve targets are found when the animator first runs (or on Rebind); nothing is allocated
// per frame after that.
class Animator final : public MonoBehaviour {
public:
    enum class UpdateMode : int32_t { Normal = 0, UnscaledTime = 1 };

    AnimatorController controller;
    // Multiplies every state's speed; below 0 counts as 0.
    float speed = 1.0f;
    UpdateMode updateMode = UpdateMode::Normal;
    bool keepAnimatorStateOnDisable = false;

    Animator() = default;
    ~Animator() override;

    // The id the int overloads take: the same for the same name, everywhere.
    static int32_t StringToHash(std::string_view name);

    // Unknown names and mismatched types are logged as warnings and change nothing.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int32_t value);
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int32_t GetInteger(std::string_view name) const;
    void SetTrigger(int32_t id);
    void ResetTrigger(int32_t id);
    void SetBool(int32_t id, bool value);
    void SetFloat(int32_t id, float value);
    void SetInteger(int32_t id, int32_t value);
    bool GetBool(int32_t id) const;
    float GetFloat(int32_t id) const;
    int32_t GetInteger(int32_t id) const;
    bool HasParameter(std::string_view name) const;

    // Jumps to the state at that normalized time (its events there fire on the next update).
    // An unknown state is logged and changes nothing.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    bool HasState(std::string_view stateName) const;
    // "" without states.
    const std::string& GetCurrentStateName() const;
    bool IsInState(std::string_view stateName) const;
    // Passes of the current state's clip so far: 0.5 is half way through the first, 2.25 a
    // quarter into the third (a clip that does not loop holds its last pose past 1).
    float normalizedTime() const;
    // Seconds spent in the current state, at the state's speed.
    float stateTime() const { return static_cast<float>(_stateTime); }

    // Advances by deltaTime × speed and applies the pose (what LateUpdate does with the frame time).
    void Evaluate(float deltaTime);
    // Finds the curve targets again (after the controller or the hierarchy below changed).
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    enum class Channel : int32_t {
        PositionX,
        PositionY,
        PositionZ,
        EulerX,
        EulerY,
        EulerZ,
        ScaleX,
        ScaleY,
        ScaleZ,
        Active,
        MaterialFloat,
        TargetFloat,
        None
    };
    struct Target {
        Handle<Transform> transform;
        Vector3 euler;  // the pose's Euler angles, kept so that unanimated axes keep theirs
        bool rotationDirty = false;
    };
    struct BoundCurve {
        Channel channel = Channel::None;
        int32_t target = -1;
        Handle<Material> material;
        int32_t materialProperty = 0;
        Handle<Component> floatTarget;
        AnimatedFloatTarget* floatTargetPtr = nullptr;  // the same component, used while the handle lives
        MessageId property;
    };
    struct BoundTransition {
        int32_t from = -1;  // -1: any state
        int32_t to = -1;    // -1: unusable
        size_t firstCondition = 0;
        size_t conditionCount = 0;
    };
    struct BoundCondition {
        int32_t parameter = -1;  // -1: never holds
    };
    struct ParameterValue {
        int32_t id = 0;
        float floatValue = 0.0f;
        int32_t intValue = 0;
        bool boolValue = false;  // bools and triggers
    };

    void Bind();
    void ResetToDefaults();
    void EnterState(int32_t index, double time);
    int32_t FindState(std::string_view name) const;
    int32_t FindParameter(std::string_view name) const;
    int32_t FindParameter(int32_t id) const;
    // The parameter's index if it exists with that type; otherwise logs and gives -1.
    int32_t Checked(int32_t index, std::string_view name, AnimatorController::ParameterType type,
                    bool triggerReadsAsBool = false) const;
    int32_t CheckedId(int32_t id, AnimatorController::ParameterType type, bool triggerReadsAsBool = false) const;
    ParameterValue ValueOf(int32_t index) const;
    bool ConditionHolds(const AnimatorController::Condition& c, const BoundCondition& b) const;
    bool TryTransitions();
    // False when an event's receiver switched the animator off, destroyed it or changed its state.
    bool FireEvents(int32_t state, double from, double to, bool includeFrom);
    void ApplyPose(int32_t state, double time);

    bool _bound = false;
    int32_t _state = -1;
    double _stateTime = 0.0;
    bool _entering = false;  // the state's start has not been evaluated yet
    uint64_t _stateSerial = 0;

    std::vector<ParameterValue> _params;
    std::vector<Target> _targets;
    std::vector<BoundCurve> _curves;  // every state's, in order
    std::vector<size_t> _stateCurveStart;
    std::vector<MessageId> _eventIds;  // every state's events, in order
    std::vector<size_t> _stateEventStart;
    std::vector<BoundTransition> _transitions;
    std::vector<BoundCondition> _conditions;
};

}  // namespace engine
