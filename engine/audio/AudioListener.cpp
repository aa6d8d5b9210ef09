/*
 * Keeps a listener in AudioRegistry exactly while it is enabled and its object is active; both
 * callbacks lead to Refresh, which acts only when that combined state changes.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioRegistry.h"
#include "engine/core/Reflect.h"

namespace engine {

TR_REGISTER_TYPE(AudioListener, Behaviour) {}

// The registry holds raw pointers, so a listed listener must leave before it dies.
AudioListener::~AudioListener() {
    if (_listed) AudioRegistry::Remove(this);
}

// The front of the list is the listener that has been listed longest.
AudioListener* AudioListener::Current() {
    const auto& list = AudioRegistry::Listeners();
    return list.empty() ? nullptr : list.front();
}

void AudioListener::OnHierarchyActiveChanged(bool active) {
    _hierarchyActive = active;
    Refresh();
}

void AudioListener::OnEnabledChanged() { Refresh(); }

void AudioListener::Refresh() {
    bool listed = _hierarchyActive && enabled();
    if (listed == _listed) return;
    _listed = listed;
    if (listed)
        AudioRegistry::Add(this);
    else
        AudioRegistry::Remove(this);
}

}  // namespace engine
