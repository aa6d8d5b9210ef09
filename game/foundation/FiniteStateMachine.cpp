/*
 * Turns state machine callbacks into messages sent to the component's own object. Start binds the
 * message names, registers the single state and enters it; LateUpdate then steps the machine.
 * Before Start, queries give no value and writes do nothing.
 */
#include "game/foundation/FiniteStateMachine.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(FiniteStateMachine, MonoBehaviour) { TR_FIELD(startState); }

void FiniteStateMachine::StateType::Bind() {
    _enterId = MessageId(onEnterMessage);
    _execId = MessageId(onExecMessage);
    _exitId = MessageId(onExitMessage);
}

void FiniteStateMachine::StateType::Send(FSMObject& machine, MessageId id, float time) {
    if (GameObject* target = machine.go.Get()) target->SendMessage(id, time, SendMessageOptions::RequireReceiver);
}

void FiniteStateMachine::Start() {
    // The ids must be bound before SetState below, which sends the enter message at once.
    state.Bind();
    _fsmObject = std::make_unique<FSMObject>(gameObject());
    // The callbacks keep a pointer to the state member, so the component must stay at its address
    // while the machine lives.
    const StateType* s = &state;
    _fsmObject->AddState(
        state.id, [s](FSMObject& m, float time) { s->OnEnter(m, time); },
        [s](FSMObject& m, float time) { s->OnExec(m, time); }, [s](FSMObject& m, float time) { s->OnExit(m, time); });
    _fsmObject->SetState(startState);
}

void FiniteStateMachine::LateUpdate() {
    if (_fsmObject) _fsmObject->Step();
}

std::optional<int> FiniteStateMachine::State() const { return _fsmObject ? _fsmObject->State() : std::nullopt; }

void FiniteStateMachine::SetState(int key) {
    if (_fsmObject) _fsmObject->SetState(key);
}

std::optional<int> FiniteStateMachine::PrevState() const { return _fsmObject ? _fsmObject->PrevState() : std::nullopt; }

}  // namespace game
