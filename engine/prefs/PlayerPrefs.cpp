/*
 * Picks the store behind each PlayerPrefs call: the installed pointer if set, otherwise an
 * in-memory store created on first use and then kept.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <memory>

namespace engine {

namespace {

PreferenceStore* installedStore = nullptr;

PreferenceStore& ProcessStore() {
    static std::unique_ptr<PreferenceStore> store = PreferenceStore::OpenInMemory();
    return *store;
}

}  // namespace

void PlayerPrefs::SetStore(PreferenceStore* store) { installedStore = store; }

PreferenceStore& PlayerPrefs::Store() { return installedStore ? *installedStore : ProcessStore(); }

}  // namespace engine
