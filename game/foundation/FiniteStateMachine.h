#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Message.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/FSM.h"

namespace game {

// A one-state machine on the master clock whose callbacks become messages to its own object,
// each with the clock's total time as its float argument: the enter message once when it starts,
// the exec message every frame after all ordinary per-frame work, the exit message only when
// something writes State.
class FiniteStateMachine : public engine::MonoBehaviour {
public:
    class FSMObject : public FSM::Object<FSMObject, int> {
    public:
        explicit FSMObject(engine::GameObject* target) : go(target) {}
        engine::Handle<engine::GameObject> go;  // receives the messages
    };

    struct StateType {
        int32_t id = 0;
        std::string onEnterMessage = "OnFollowCharaEnter";
        std::string onExecMessage = "OnFollowCharaExec";
        std::string onExitMessage = "OnFollowCharaExit";

        // Interns the three names; sends use the ids only.
        void Bind();
        void OnEnter(FSMObject& machine, float time) const { Send(machine, _enterId, time); }
        void OnExec(FSMObject& machine, float time) const { Send(machine, _execId, time); }
        void OnExit(FSMObject& machine, float time) const { Send(machine, _exitId, time); }

    private:
        static void Send(FSMObject& machine, engine::MessageId id, float time);
        engine::MessageId _enterId;
        engine::MessageId _execId;
        engine::MessageId _exitId;
    };

    void Start() override;
    void LateUpdate() override;

    // Forwarded to the machine; no value before Start or while no state is current.
    std::optional<int> State() const;
    void SetState(int key);
    std::optional<int> PrevState() const;

    StateType state;  // not registered: its message names are fixed here, bound once on start
    // Key of the state entered at start; only the registered state's key (0) drives anything.
    int32_t startState = 0;

private:
    std::unique_ptr<FSMObject> _fsmObject;
};

}  // namespace game
