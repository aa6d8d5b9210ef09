/*
 * Builds and fires a binding: Invoke checks the method, resolves the target handle, then sends the
 * message with the constant argument or the event's value.
 */
#include "engine/ui/PersistentCall.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

namespace engine {

TR_REGISTER_RECORD(PersistentCall) {
    TR_FIELD(target);
    TR_FIELD(method);
    TR_FIELD(argument);
}

PersistentCall PersistentCall::Make(GameObject* target, std::string_view method, CallArgument argument) {
    PersistentCall c;
    c.target = target;
    c.method = MessageName(method);
    c.argument = std::move(argument);
    return c;
}

void PersistentCall::Invoke(const MessageArg& eventValue) const {
    // Tested first because the missing-target error below prints the method's name.
    if (method.empty()) {
        Log::Error("UI binding without a method");
        return;
    }
    GameObject* go = target.Get();
    if (!go) {
        Log::Error("UI binding " + method.name() + " has no target");
        return;
    }
    go->SendMessage(method.id(), argument.hasValue() ? argument.ToMessageArg() : eventValue);
}

}  // namespace engine
