/*
 * Plays a controller's clips as a state machine driven by parameters. Bind resolves the
 * controller's names into tables that run parallel to the controller's own lists, so the two must
 * change together. Setters store parameter values for the next transition test. Evaluate advances
 * the state's clock, sends the events passed, tries the transitions and then writes the pose.
 * Event handlers and activation switches may call back into this animator or even destroy it, so
 * both paths check before going on. EnterState is the way into a state, and its serial tells
 * running code that the state was entered anew.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/AnimatedFloatTarget.h"
#include "engine/render/AnimationFieldTraits.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine {

TR_NAMED_ENUM_FIELD(Animator::UpdateMode, "Normal", "UnscaledTime");

TR_REGISTER_TYPE(Animator, MonoBehaviour) {
    TR_FIELD(controller);
    TR_FIELD(speed);
    TR_FIELD(updateMode);
    TR_FIELD(keepAnimatorStateOnDisable);
}

namespace {

using ParamType = AnimatorController::ParameterType;

// More passes than this in one update (a very short looping clip after a long frame) fire the
// events of the last ones only.
constexpr int64_t MAX_EVENT_PASSES = 8;

const char* TypeName(ParamType t) {
    switch (t) {
        case ParamType::Float:
            return "Float";
        case ParamType::Int:
            return "Int";
        case ParamType::Bool:
            return "Bool";
        case ParamType::Trigger:
            return "Trigger";
    }
    return "?";
}

}  // namespace

Animator::~Animator() = default;

// Bind stores the ids of the parameters through this same function, so an id kept by a caller can
// be compared with them directly.
int32_t Animator::StringToHash(std::string_view name) { return static_cast<int32_t>(MessageId(name).Value()); }

// ---- binding ----

void Animator::Bind() {
    // Resolves names once so that the update looks up no strings. The tables index one another and
    // are cleared together. After a change to the controller's states, curves, events, transitions
    // or parameters, Rebind must run before the next update.
    _bound = true;
    _params.clear();
    _targets.clear();
    _curves.clear();
    _stateCurveStart.clear();
    _eventIds.clear();
    _stateEventStart.clear();
    _transitions.clear();
    _conditions.clear();

    const std::string& owner = gameObject() ? gameObject()->name() : std::string();
    for (const AnimatorController::Parameter& p : controller.parameters) {
        ParameterValue v;
        // Entry i belongs to controller.parameters[i]; the index found in one list is used in the
        // other.
        v.id = StringToHash(p.name);
        _params.push_back(v);
    }

    for (AnimatorController::State& state : controller.states) {
        AnimationClip& clip = state.clip;
        auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
        // Sorted in place, before the event ids are collected below, so that ids and events share
        // one order. The stable sort keeps events of equal time in their authored order.
        std::stable_sort(clip.events.begin(), clip.events.end(), byTime);
        _stateCurveStart.push_back(_curves.size());
        for (AnimationClip::Curve& curve : clip.curves) {
            std::stable_sort(curve.keys.begin(), curve.keys.end(), byTime);
            BoundCurve b;
            Transform* t = curve.path.empty() ? transform() : (transform() ? transform()->Find(curve.path) : nullptr);
            if (!t) {
                Log::Warningf("Animator on '{}': state '{}' animates '{}', which is not below it", owner, state.name,
                              curve.path);
                // A curve without an object still takes its entry: ApplyPose finds curve i of a
                // state at the state's start plus i, and a gap would shift all later curves.
                _curves.push_back(b);
                continue;
            }
            // Curves on the same object share one target, across states too, so that separate x, y
            // and z angle curves build up a single rotation.
            int32_t target = -1;
            for (size_t i = 0; i < _targets.size(); ++i)
                if (_targets[i].transform.Get() == t) target = static_cast<int32_t>(i);
            if (target < 0) {
                // The angles start from the object's present ones, so axes without a curve keep
                // their value. From here on they are kept as angles, since reading them back from
                // a rotation can yield a different but equivalent triple.
                _targets.push_back({t, t->localEulerAngles(), false});
                target = static_cast<int32_t>(_targets.size()) - 1;
            }
            b.target = target;
            const std::string& prop = curve.property;
            static const struct {
                const char* name;
                Channel channel;
            } TRANSFORM_CHANNELS[] = {
                {"localPosition.x", Channel::PositionX}, {"localPosition.y", Channel::PositionY},
                {"localPosition.z", Channel::PositionZ}, {"localEulerAngles.x", Channel::EulerX},
                {"localEulerAngles.y", Channel::EulerY}, {"localEulerAngles.z", Channel::EulerZ},
                {"localScale.x", Channel::ScaleX},       {"localScale.y", Channel::ScaleY},
                {"localScale.z", Channel::ScaleZ},       {"active", Channel::Active},
            };
            for (const auto& c : TRANSFORM_CHANNELS)
                if (prop == c.name) b.channel = c.channel;
            GameObject* go = t->gameObject();
            if (b.channel == Channel::None && prop.rfind("material.", 0) == 0) {
                auto* r = go->GetComponent<Renderer>();
                // The shared material is tested first, so that the renderer is asked for its own
                // material only when it has one to start from.
                if (r && r->sharedMaterial()) {
                    b.channel = Channel::MaterialFloat;
                    b.material = r->material();
                    // Skips the nine characters of "material.", so "material.glow" looks up
                    // "glow".
                    b.materialProperty = Material::PropertyToID(std::string_view(prop).substr(9));
                } else {
                    Log::Warningf("Animator on '{}': state '{}' animates '{}' of '{}', which has no material", owner,
                                  state.name, prop, go->name());
                }
            } else if (b.channel == Channel::None) {
                // The first component that implements the interface gets the curve, whether or not
                // it knows the property. Both a handle and the interface pointer are kept: the
                // handle tells whether the component still lives, the pointer spares a cast in
                // each update.
                for (const auto& c : go->Components())
                    if (auto* f = dynamic_cast<AnimatedFloatTarget*>(c.get())) {
                        b.channel = Channel::TargetFloat;
                        b.floatTarget = c.get();
                        b.floatTargetPtr = f;
                        b.property = MessageId(prop);
                        break;
                    }
                if (b.channel == Channel::None)
                    Log::Warningf("Animator on '{}': state '{}' animates '{}' of '{}', which nothing there takes",
                                  owner, state.name, prop, go->name());
            }
            _curves.push_back(b);
        }
        _stateEventStart.push_back(_eventIds.size());
        // An event without a message keeps its place with an invalid id, which FireEvents skips,
        // so ids and events stay parallel.
        for (const AnimationClip::Event& e : clip.events)
            _eventIds.push_back(e.message.empty() ? MessageId() : MessageId(e.message));
    }
    // A closing entry lets the last state's range end like the others. States with 2, 0 and 3
    // events have the starts 0, 2, 2, 5, and the middle one counts 2 - 2 = 0.
    _stateCurveStart.push_back(_curves.size());
    _stateEventStart.push_back(_eventIds.size());

    for (const AnimatorController::Transition& t : controller.transitions) {
        BoundTransition b;
        if (t.from != AnimatorController::ANY_STATE) {
            b.from = FindState(t.from);
            if (b.from < 0)
                Log::Warningf("Animator on '{}': a transition leaves '{}', which is no state", owner, t.from);
        }
        b.to = FindState(t.to);
        if (b.to < 0) Log::Warningf("Animator on '{}': a transition enters '{}', which is no state", owner, t.to);
        // In a bound transition, a `from` of -1 means any state. An unknown source name gives -1
        // as well, so the transition is disabled through `to`; otherwise it could leave every
        // state.
        if (t.from != AnimatorController::ANY_STATE && b.from < 0) b.to = -1;
        // The conditions of all transitions lie in one list, and each transition holds its slice
        // of it.
        b.firstCondition = _conditions.size();
        b.conditionCount = t.conditions.size();
        for (const AnimatorController::Condition& c : t.conditions) {
            BoundCondition bc;
            // An unknown parameter stays in the list as -1. Its condition never holds, so the
            // whole transition is never taken.
            bc.parameter = FindParameter(c.parameter);
            if (bc.parameter < 0)
                Log::Warningf("Animator on '{}': a transition to '{}' tests '{}', which is no parameter", owner, t.to,
                              c.parameter);
            _conditions.push_back(bc);
        }
        _transitions.push_back(b);
    }
    if (!controller.defaultState.empty() && FindState(controller.defaultState) < 0)
        Log::Warningf("Animator on '{}': the default state '{}' is no state", owner, controller.defaultState);
    // Binding always starts afresh: values set earlier and the current state are lost.
    ResetToDefaults();
}

void Animator::Rebind() {
    _bound = false;
    Bind();
}

void Animator::ResetToDefaults() {
    for (size_t i = 0; i < _params.size(); ++i) {
        const AnimatorController::Parameter& p = controller.parameters[i];
        _params[i].floatValue = p.defaultFloat;
        _params[i].intValue = p.defaultInt;
        // Only a Bool takes its default from content; a trigger starts unset whatever defaultBool
        // says.
        _params[i].boolValue = p.type == ParamType::Bool && p.defaultBool;
    }
    // An empty or unknown default state falls back to the first one in the list.
    int32_t start = controller.defaultState.empty() ? 0 : FindState(controller.defaultState);
    if (start < 0) start = 0;
    if (controller.states.empty()) {
        _state = -1;
        _stateTime = 0.0;
        _entering = false;
        // The serial moves even with no state to enter, so an event pass under way notices the
        // reset and stops.
        ++_stateSerial;
        return;
    }
    EnterState(start, 0.0);
}

void Animator::EnterState(int32_t index, double time) {
    _state = index;
    _stateTime = time;
    // Makes the next update include events at exactly the start time, which an ordinary update
    // leaves out as already sent.
    _entering = true;
    // Counts entries, not states: replaying the current state leaves _state unchanged, and only
    // the serial shows it.
    ++_stateSerial;
}

// With duplicate names the first state wins; the same holds for parameters.
int32_t Animator::FindState(std::string_view name) const {
    for (size_t i = 0; i < controller.states.size(); ++i)
        if (controller.states[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

int32_t Animator::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < controller.parameters.size(); ++i)
        if (controller.parameters[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

int32_t Animator::FindParameter(int32_t id) const {
    // The stored ids serve only while both lists have the same size. Otherwise, as before the
    // first Bind, ids are computed from the names.
    if (_bound && _params.size() == controller.parameters.size()) {
        for (size_t i = 0; i < _params.size(); ++i)
            if (_params[i].id == id) return static_cast<int32_t>(i);
        return -1;
    }
    for (size_t i = 0; i < controller.parameters.size(); ++i)
        if (StringToHash(controller.parameters[i].name) == id) return static_cast<int32_t>(i);
    return -1;
}

// ---- parameters ----

int32_t Animator::Checked(int32_t index, std::string_view name, ParamType type, bool triggerReadsAsBool) const {
    if (index < 0) {
        Log::Warningf("Parameter '{}' does not exist.", name);
        return -1;
    }
    ParamType actual = controller.parameters[static_cast<size_t>(index)].type;
    // The exception lets GetBool read a trigger that is still waiting; the setters do not ask for
    // it, so SetBool on a trigger is refused.
    if (actual != type && !(triggerReadsAsBool && actual == ParamType::Trigger)) {
        Log::Warningf("Parameter '{}' is a {}, not a {}.", name, TypeName(actual), TypeName(type));
        return -1;
    }
    return index;
}

int32_t Animator::CheckedId(int32_t id, ParamType type, bool triggerReadsAsBool) const {
    int32_t index = FindParameter(id);
    if (index < 0) {
        Log::Warningf("Parameter with id {} does not exist.", id);
        return -1;
    }
    // The parameter's name is passed on so that a wrong type is reported by name instead of by
    // number.
    return Checked(index, controller.parameters[static_cast<size_t>(index)].name, type, triggerReadsAsBool);
}

Animator::ParameterValue Animator::ValueOf(int32_t index) const {
    // The getters are const and do not bind, so before Bind they answer with the defaults that
    // ResetToDefaults would set.
    if (_bound && static_cast<size_t>(index) < _params.size()) return _params[static_cast<size_t>(index)];
    const AnimatorController::Parameter& p = controller.parameters[static_cast<size_t>(index)];
    ParameterValue v;
    v.floatValue = p.defaultFloat;
    v.intValue = p.defaultInt;
    v.boolValue = p.type == ParamType::Bool && p.defaultBool;
    return v;
}

void Animator::SetTrigger(std::string_view name) {
    // The setters bind first, for two reasons: _params has no entries before that, and a later
    // Bind would overwrite the value with its default.
    if (!_bound) Bind();
    // The trigger stays set until a transition that tests it is taken, ResetTrigger clears it or
    // the animator returns to its defaults.
    if (int32_t i = Checked(FindParameter(name), name, ParamType::Trigger); i >= 0)
        _params[static_cast<size_t>(i)].boolValue = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (!_bound) Bind();
    if (int32_t i = Checked(FindParameter(name), name, ParamType::Trigger); i >= 0)
        _params[static_cast<size_t>(i)].boolValue = false;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (!_bound) Bind();
    if (int32_t i = Checked(FindParameter(name), name, ParamType::Bool); i >= 0)
        _params[static_cast<size_t>(i)].boolValue = value;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (!_bound) Bind();
    if (int32_t i = Checked(FindParameter(name), name, ParamType::Float); i >= 0)
        _params[static_cast<size_t>(i)].floatValue = value;
}
void Animator::SetInteger(std::string_view name, int32_t value) {
    if (!_bound) Bind();
    if (int32_t i = Checked(FindParameter(name), name, ParamType::Int); i >= 0)
        _params[static_cast<size_t>(i)].intValue = value;
}
bool Animator::GetBool(std::string_view name) const {
    // A missing parameter or one of the wrong type is logged and reads as false; the number
    // getters answer 0 in the same way.
    int32_t i = Checked(FindParameter(name), name, ParamType::Bool, true);
    return i >= 0 && ValueOf(i).boolValue;
}
float Animator::GetFloat(std::string_view name) const {
    int32_t i = Checked(FindParameter(name), name, ParamType::Float);
    return i >= 0 ? ValueOf(i).floatValue : 0.0f;
}
int32_t Animator::GetInteger(std::string_view name) const {
    int32_t i = Checked(FindParameter(name), name, ParamType::Int);
    return i >= 0 ? ValueOf(i).intValue : 0;
}

// The overloads by id take numbers from StringToHash and otherwise follow the same rules as those
// by name.
void Animator::SetTrigger(int32_t id) {
    if (!_bound) Bind();
    if (int32_t i = CheckedId(id, ParamType::Trigger); i >= 0) _params[static_cast<size_t>(i)].boolValue = true;
}
void Animator::ResetTrigger(int32_t id) {
    if (!_bound) Bind();
    if (int32_t i = CheckedId(id, ParamType::Trigger); i >= 0) _params[static_cast<size_t>(i)].boolValue = false;
}
void Animator::SetBool(int32_t id, bool value) {
    if (!_bound) Bind();
    if (int32_t i = CheckedId(id, ParamType::Bool); i >= 0) _params[static_cast<size_t>(i)].boolValue = value;
}
void Animator::SetFloat(int32_t id, float value) {
    if (!_bound) Bind();
    if (int32_t i = CheckedId(id, ParamType::Float); i >= 0) _params[static_cast<size_t>(i)].floatValue = value;
}
void Animator::SetInteger(int32_t id, int32_t value) {
    if (!_bound) Bind();
    if (int32_t i = CheckedId(id, ParamType::Int); i >= 0) _params[static_cast<size_t>(i)].intValue = value;
}
bool Animator::GetBool(int32_t id) const {
    int32_t i = CheckedId(id, ParamType::Bool, true);
    return i >= 0 && ValueOf(i).boolValue;
}
float Animator::GetFloat(int32_t id) const {
    int32_t i = CheckedId(id, ParamType::Float);
    return i >= 0 ? ValueOf(i).floatValue : 0.0f;
}
int32_t Animator::GetInteger(int32_t id) const {
    int32_t i = CheckedId(id, ParamType::Int);
    return i >= 0 ? ValueOf(i).intValue : 0;
}

bool Animator::HasParameter(std::string_view name) const { return FindParameter(name) >= 0; }

// ---- states ----

void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!_bound) Bind();
    int32_t i = FindState(stateName);
    if (i < 0) {
        Log::Warningf("Animator on '{}' has no state '{}' to play", gameObject() ? gameObject()->name() : "",
                      stateName);
        // An unknown name leaves the current state playing.
        return;
    }
    double len = controller.states[static_cast<size_t>(i)].clip.Length();
    // Only the clock is set here; events and pose follow in the next Evaluate. A normalized time
    // of 0.5 in a clip of 2 seconds starts at 1 second, and a negative one starts at 0. Playing
    // the current state restarts it.
    EnterState(i, std::max(0.0f, normalizedTime) * len);
}

bool Animator::HasState(std::string_view stateName) const { return FindState(stateName) >= 0; }

const std::string& Animator::GetCurrentStateName() const {
    static const std::string none;
    if (!_bound) {
        // Before Bind this names the state that ResetToDefaults would choose, with the same fall
        // back to the first.
        int32_t start = controller.defaultState.empty() ? 0 : std::max(FindState(controller.defaultState), 0);
        return controller.states.empty() ? none : controller.states[static_cast<size_t>(start)].name;
    }
    return _state < 0 ? none : controller.states[static_cast<size_t>(_state)].name;
}

bool Animator::IsInState(std::string_view stateName) const {
    // Without states the current name is a placeholder, which must not match any query.
    return !controller.states.empty() && GetCurrentStateName() == stateName;
}

float Animator::normalizedTime() const {
    if (_state < 0) return 0.0f;
    double len = controller.states[static_cast<size_t>(_state)].clip.Length();
    // Not wrapped for loops: 2.5 means halfway through the third pass. A clip without length
    // counts as finished, so exit times up to 1 are met at once.
    return len > 0.0 ? static_cast<float>(_stateTime / len) : 1.0f;
}

// ---- the update ----

void Animator::OnEnable() {
    if (!_bound) Bind();
}

void Animator::OnDisable() {
    // Parameters go back to their defaults together with the state, so triggers still waiting are
    // dropped too.
    if (_bound && !keepAnimatorStateOnDisable) ResetToDefaults();
}

void Animator::LateUpdate() {
    Evaluate(updateMode == UpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::Evaluate(float deltaTime) {
    if (!_bound) Bind();
    if (_state < 0) return;
    const AnimatorController::State& st = controller.states[static_cast<size_t>(_state)];
    // Each factor is held at 0 or above, so time never runs backwards. A frame of 0.1 seconds at
    // speed 2 in a state of speed 1.5 advances 0.3 seconds.
    double advance = static_cast<double>(std::max(deltaTime, 0.0f)) * std::max(speed, 0.0f) * std::max(st.speed, 0.0f);
    double from = _stateTime;
    // Read and cleared before any event is sent, since a handler may enter a state and set the
    // flag anew for the next update.
    bool includeFrom = _entering;
    _entering = false;
    _stateTime += advance;
    // False means that a handler destroyed or disabled this animator or entered a state. No member
    // may be touched after that, as the object may be gone.
    if (!FireEvents(_state, from, _stateTime, includeFrom)) return;
    TryTransitions();
    // Uses the members afresh, because a transition may just have replaced them: the new state
    // then shows its pose at time 0 in this update, and its events at 0 are sent in the next.
    ApplyPose(_state, _stateTime);
}

bool Animator::ConditionHolds(const AnimatorController::Condition& c, const BoundCondition& b) const {
    if (b.parameter < 0) return false;
    const ParameterValue& v = _params[static_cast<size_t>(b.parameter)];
    ParamType type = controller.parameters[static_cast<size_t>(b.parameter)].type;
    // All types are compared as numbers, with a set bool or trigger as 1 and an unset one as 0, so
    // each mode works with each type.
    float number = type == ParamType::Float
                       ? v.floatValue
                       : (type == ParamType::Int ? static_cast<float>(v.intValue) : (v.boolValue ? 1.0f : 0.0f));
    using Mode = AnimatorController::ConditionMode;
    switch (c.mode) {
        case Mode::If:
            return number != 0.0f;
        case Mode::IfNot:
            return number == 0.0f;
        case Mode::Greater:
            return number > c.threshold;
        case Mode::Less:
            return number < c.threshold;
        case Mode::Equals:
            return number == c.threshold;
        case Mode::NotEqual:
            return number != c.threshold;
    }
    return false;
}

bool Animator::TryTransitions() {
    // The first pass tries the transitions from any state and the second those of the current
    // state, so the former take precedence wherever they stand in the list. Within a pass, list
    // order decides.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < _transitions.size(); ++i) {
            const BoundTransition& b = _transitions[i];
            const AnimatorController::Transition& t = controller.transitions[i];
            if (b.to < 0 || (pass == 0 ? b.from != -1 : b.from != _state)) continue;
            // Without this, a condition that stays true would enter the same state again in each
            // update and hold it at its start.
            if (b.from == -1 && !t.canTransitionToSelf && b.to == _state) continue;
            // A transition with neither exit time nor condition has nothing to wait for and is
            // never taken.
            if (!t.hasExitTime && b.conditionCount == 0) continue;
            // An exit time of 0.75 in a clip of 2 seconds is met from 1.5 seconds on. As the
            // normalized time keeps growing, a looping clip stays past it in later passes.
            if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
            bool holds = true;
            for (size_t k = 0; k < b.conditionCount && holds; ++k)
                holds = ConditionHolds(t.conditions[k], _conditions[b.firstCondition + k]);
            if (!holds) continue;
            // Triggers are used up only by the transition that is taken; one whose other
            // conditions fail leaves them set. The index is valid here, because a condition
            // without a parameter would have failed above.
            for (size_t k = 0; k < b.conditionCount; ++k) {
                int32_t p = _conditions[b.firstCondition + k].parameter;
                if (controller.parameters[static_cast<size_t>(p)].type == ParamType::Trigger)
                    _params[static_cast<size_t>(p)].boolValue = false;
            }
            EnterState(b.to, 0.0);
            // One transition per update at most, so states linked in a circle cannot loop here.
            return true;
        }
    }
    return false;
}

bool Animator::FireEvents(int32_t state, double from, double to, bool includeFrom) {
    const AnimationClip& clip = controller.states[static_cast<size_t>(state)].clip;
    size_t first = _stateEventStart[static_cast<size_t>(state)];
    size_t count = _stateEventStart[static_cast<size_t>(state) + 1] - first;
    if (count == 0) return true;
    // Both are taken before the first message, to tell afterwards whether this animator still
    // exists and is still in the same entry of the state.
    Handle<Animator> self(this);
    uint64_t serial = _stateSerial;

    // Fires the events in one pass of the clip with local times in (lo, hi], or [lo, hi].
    auto window = [&](double lo, double hi, bool inclusive) {
        for (size_t i = 0; i < count; ++i) {
            const AnimationClip::Event& e = clip.events[i];
            double t = e.time;
            // The lower bound is normally left out because the previous update ended there and has
            // sent that event already.
            if (!(t > lo || (inclusive && t >= lo)) || t > hi) continue;
            MessageId id = _eventIds[first + i];
            if (!id.IsValid()) continue;
            GameObject* go = gameObject();
            if (go) go->SendMessage(id, e.argument.ToMessageArg());
            // The handle is tested first, since the other two tests read members of an object the
            // handler may have destroyed.
            if (!self.Get() || !isActiveAndEnabled() || _stateSerial != serial) return false;
        }
        return true;
    };

    double len = clip.Length();
    if (!clip.loop || len <= 0.0) {
        // Events past a set length are not sent. Once the clock has passed the end, the window is
        // empty and nothing repeats. Without any length the window is [0, 0] on entry and empty
        // afterwards, so an event at 0 is sent once, even in a looping clip.
        double hi = len > 0.0 ? std::min(to, len) : 0.0;
        return window(len > 0.0 ? from : 0.0, hi, includeFrom);
    }
    // Splits the time into passes with local times. For a length of 1, going from 0.9 to 2.2
    // covers passes 0 to 2 with the windows (0.9, 1], [0, 1] and [0, 0.2].
    auto kFrom = static_cast<int64_t>(std::floor(from / len));
    auto kTo = static_cast<int64_t>(std::floor(to / len));
    if (kTo - kFrom > MAX_EVENT_PASSES) {
        // Keeps the last eight full passes and the one under way. For a length of 1, going from
        // 0.5 to 12.5 starts again at 4, and as that is the start of a pass, events at local time
        // 0 belong to it.
        kFrom = kTo - MAX_EVENT_PASSES;
        from = static_cast<double>(kFrom) * len;
        includeFrom = true;
    }
    for (int64_t k = kFrom; k <= kTo; ++k) {
        double base = static_cast<double>(k) * len;
        double lo = k == kFrom ? from - base : 0.0;
        double hi = k == kTo ? to - base : len;
        // Later passes include their start, so an event at 0 and one at the full length are both
        // sent at the seam. An update that ends exactly there has sent both, and the next one
        // leaves out its own start.
        if (!window(lo, hi, k == kFrom ? includeFrom : true)) return false;
    }
    return true;
}

void Animator::ApplyPose(int32_t state, double time) {
    const AnimationClip& clip = controller.states[static_cast<size_t>(state)].clip;
    double len = clip.Length();
    // A loop wraps, so 2.5 seconds in a clip of 1 second shows 0.5, and exactly 1 shows the start.
    // Other clips hold their last pose.
    double local = clip.loop && len > 0.0 ? std::fmod(time, len) : std::min(time, len);
    auto t = static_cast<float>(local);
    size_t first = _stateCurveStart[static_cast<size_t>(state)];
    Handle<Animator> self(this);
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        const BoundCurve& b = _curves[first + i];
        if (b.channel == Channel::None) continue;
        float v = clip.curves[i].Evaluate(t);
        Target* target = b.target >= 0 ? &_targets[static_cast<size_t>(b.target)] : nullptr;
        Transform* tr = target ? target->transform.Get() : nullptr;
        switch (b.channel) {
            case Channel::PositionX:
            case Channel::PositionY:
            case Channel::PositionZ: {
                if (!tr) break;
                Vector3 p = tr->localPosition();
                // Relies on the x, y and z channels standing next to each other in the
                // enumeration, in this order; so do the scale and angle cases.
                int axis = static_cast<int>(b.channel) - static_cast<int>(Channel::PositionX);
                // The transform is written only when the value differs, and the other two axes
                // keep what they have.
                if (p[axis] != v) {
                    p[axis] = v;
                    tr->SetLocalPosition(p);
                }
                break;
            }
            case Channel::ScaleX:
            case Channel::ScaleY:
            case Channel::ScaleZ: {
                if (!tr) break;
                Vector3 s = tr->localScale();
                int axis = static_cast<int>(b.channel) - static_cast<int>(Channel::ScaleX);
                if (s[axis] != v) {
                    s[axis] = v;
                    tr->SetLocalScale(s);
                }
                break;
            }
            case Channel::EulerX:
            case Channel::EulerY:
            case Channel::EulerZ: {
                int axis = static_cast<int>(b.channel) - static_cast<int>(Channel::EulerX);
                // Compared with the kept angles, not with the transform: a rotation set by other
                // code stays until an animated angle changes.
                if (target && target->euler[axis] != v) {
                    target->euler[axis] = v;
                    target->rotationDirty = true;
                }
                break;
            }
            case Channel::Active: {
                if (!tr) break;
                bool show = v >= 0.5f;
                if (tr->gameObject()->activeSelf() != show) {
                    tr->gameObject()->SetActive(show);
                    // The switch may have destroyed this animator, and then neither the remaining
                    // curves nor the rotations below can be applied. If it only changed the state,
                    // the loop goes on with the clip chosen at the top.
                    if (!self.Get()) return;
                }
                break;
            }
            case Channel::MaterialFloat:
                if (Material* m = b.material.Get()) m->SetFloat(b.materialProperty, v);
                break;
            case Channel::TargetFloat:
                // The plain pointer is used only after the handle has shown that the component
                // still lives.
                if (b.floatTarget.Get()) b.floatTargetPtr->SetAnimatedFloat(b.property, v);
                break;
            case Channel::None:
                break;
        }
    }
    // Rotations are written after all the curves, so an object with three animated angles gets one
    // rotation from the complete triple instead of three partial ones.
    for (Target& target : _targets) {
        if (!target.rotationDirty) continue;
        target.rotationDirty = false;
        if (Transform* tr = target.transform.Get()) tr->SetLocalRotation(Quaternion::Euler(target.euler));
    }
}

}  // namespace engine
