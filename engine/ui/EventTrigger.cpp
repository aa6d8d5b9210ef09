#include "engine/ui/EventTrigger.h"

#include "engine/core/Reflect.h"

namespace engine {

TR_REGISTER_NAMED(EventTriggerEntry, EventTrigger::Entry, void, "EventTrigger.Entry") {
    TR_FIELD(eventID);
    TR_FIELD(callback);
}

TR_REGISTER_TYPE(EventTrigger, Behaviour) { TR_FIELD(triggers); }

void EventTrigger::Run(EventTriggerType type) {
    Handle<EventTrigger> self(this);
    // By index: a binding may add entries or destroy this trigger.
    for (size_t i = 0; i < triggers.size(); ++i) {
        if (triggers[i].eventID != type) continue;
        triggers[i].callback.Invoke();
        if (!self) return;
    }
}

}  // namespace engine
