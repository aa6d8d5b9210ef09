/*
 * Registers three test behaviours with the engine's reflection, listing Recorder's fields and
 * tying message names to handler methods, and holds the journal that Recorder and Listener append
 * to.
 */
#include "CoreTestComponents.h"

#include "engine/core/Reflect.h"

namespace coretest {

std::vector<std::string>& Journal() {
    // Being function-local, it is built on the first call, whichever code asks first.
    static std::vector<std::string> journal;
    return journal;
}

using engine::MonoBehaviour;

TR_REGISTER_TYPE(Recorder, MonoBehaviour) {
    TR_FIELD(counter);
    TR_FIELD(speed);
    TR_FIELD(label);
    TR_FIELD(target);
    TR_FIELD(peer);
    TR_FIELD(targets);
    t.Handler<&Recorder::OnPing>(engine::MessageId("OnPing"));
    t.Handler<&Recorder::OnValue>(engine::MessageId("OnValue"));
    t.Handler<&Recorder::OnText>(engine::MessageId("OnText"));
}

TR_REGISTER_TYPE(Listener, MonoBehaviour) { t.Handler<&Listener::OnPing>(engine::MessageId("OnPing")); }

TR_REGISTER_TYPE(Counter, MonoBehaviour) { t.Handler<&Counter::OnCount>(engine::MessageId("OnCount")); }

}  // namespace coretest
