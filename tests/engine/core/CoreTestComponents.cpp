/*
 * Registers the test behaviours with reflection and owns the journal they write to. Copying in the
 * Instantiate tests relies on the fields listed here, and messages reach a handler by the name it
 * is given here.
 */
#include "CoreTestComponents.h"

#include "engine/core/Reflect.h"

namespace coretest {

// Built on the first call, so no static initialisation order matters.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

using engine::MonoBehaviour;

TR_REGISTER_TYPE(Recorder, MonoBehaviour) {
    t.Field("counter", &Recorder::counter);
    t.Field("speed", &Recorder::speed);
    t.Field("label", &Recorder::label);
    t.Field("target", &Recorder::target);
    t.Field("peer", &Recorder::peer);
    t.Field("targets", &Recorder::targets);
    t.Handler<&Recorder::OnPing>("OnPing");
    t.Handler<&Recorder::OnValue>("OnValue");
    t.Handler<&Recorder::OnText>("OnText");
}

TR_REGISTER_TYPE(Listener, MonoBehaviour) { t.Handler<&Listener::OnPing>("OnPing"); }

TR_REGISTER_TYPE(Counter, MonoBehaviour) { t.Handler<&Counter::OnCount>("OnCount"); }

}  // namespace coretest
