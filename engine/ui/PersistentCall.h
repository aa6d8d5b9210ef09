#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Message.h"
#include "engine/ui/CallArgument.h"
#include "engine/ui/MessageName.h"

namespace engine {

// A binding written in content: send `method` to every component of `target` that handles it,
// with the constant argument when there is one, else with the event's own value (a toggle's
// state, a slider's value, a drop-down's index; nothing for a click).
//
//   {"target": {"ref": "Canvas/InGame"}, "method": "TriggerNitro", "argument": true}
struct PersistentCall {
    Handle<GameObject> target;
    MessageName method;
    CallArgument argument;

    static PersistentCall Make(GameObject* target, std::string_view method, CallArgument argument = {});
    // A missing target or method is logged as an error; a target without a receiver is logged
    // by the message itself.
    void Invoke(const MessageArg& eventValue = {}) const;
};

}  // namespace engine
