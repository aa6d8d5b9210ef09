/*
 * Silences the console line about failed preference saves while a store with a path is not
 * persistent, and turns unsaved changes into a failing exit status at the end.
 */
#include "app/ProfileSaveWatch.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

ProfileSaveWatch::ProfileSaveWatch(const engine::PreferenceStore& store) : _store(store) {
    if (store.Path().empty() || store.IsPersistent()) return;
    _watching = true;
    engine::Log::SetConsoleSkip("Could not save preferences to ");
}

ProfileSaveWatch::~ProfileSaveWatch() {
    if (_watching) engine::Log::SetConsoleSkip({});
}

int ProfileSaveWatch::Finish(int status) const {
    if (!_watching || !_store.HasUnsavedChanges()) return status;
    std::fprintf(stderr, "traffic-racer: the progress of this session was not saved to %s\n", _store.Path().c_str());
    // A status that already reports a failure is kept.
    return status == 0 ? 1 : status;
}
