/*
 * Forwards a component's queries and messages to the object it is attached to, and passes enabling
 * and coroutine calls on to the runtime. The forwarding calls work on an unattached component too:
 * they return null, an empty string or false, or do nothing.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
// Lives as long as the program, so name() and tag() can return a reference to it when there is no
// object.
const std::string kEmpty;
}

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }
const std::string& Component::name() const { return _gameObject ? _gameObject->name() : kEmpty; }
const std::string& Component::tag() const { return _gameObject ? _gameObject->tag() : kEmpty; }
bool Component::CompareTag(std::string_view t) const { return _gameObject && _gameObject->CompareTag(t); }

void Component::SendMessage(MessageId message, const MessageArg& arg, SendMessageOptions options) const {
    if (_gameObject) _gameObject->SendMessage(message, arg, options);
}

void Component::BroadcastMessage(MessageId message, const MessageArg& arg, SendMessageOptions options) const {
    if (_gameObject) _gameObject->BroadcastMessage(message, arg, options);
}

void Behaviour::SetEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    // _enabled is already updated here, so the runtime and then the OnEnabledChanged hook both see
    // the new value.
    if (Runtime::Exists() && gameObject()) Runtime::Current().OnBehaviourEnabledChanged(this);
    OnEnabledChanged();
}

bool Behaviour::isActiveAndEnabled() const { return _enabled && gameObject() && gameObject()->activeInHierarchy(); }

MonoBehaviour::~MonoBehaviour() {
    // The runtime may already be gone when the last behaviours are destroyed.
    if (Runtime::Exists()) Runtime::Current().Routines().StopAll(this);
}

RoutineHandle MonoBehaviour::StartCoroutine(Routine routine) {
    // Only the object's activity counts: a disabled behaviour on an active object can still start
    // a coroutine. On refusal the caller gets an empty handle.
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the the game object '" + name() + "' is inactive!");
        return {};
    }
    return Runtime::Current().Routines().Start(this, std::move(routine));
}

void MonoBehaviour::StopCoroutine(RoutineHandle handle) { Runtime::Current().Routines().Stop(handle); }

void MonoBehaviour::StopAllCoroutines() { Runtime::Current().Routines().StopAll(this); }

}  // namespace engine
