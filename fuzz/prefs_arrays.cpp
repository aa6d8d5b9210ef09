// Every stored array type read back from whatever text a damaged profile may hold under a key.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/foundation/PlayerPrefz.h"

using game::PlayerPrefz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<engine::PreferenceStore> store = [] {
        engine::Log::SetConsoleMuted(true);
        return engine::PreferenceStore::OpenInMemory();
    }();
    engine::PlayerPrefs::SetStore(store.get());
    engine::PlayerPrefs::SetString("k", std::string(reinterpret_cast<const char*>(data), size));
    // A corrupt record reads as no array; a sound one has a size its text can hold.
    const size_t most = size * 8 + 1;
    if (PlayerPrefz::GetIntArray("k").size() > most) __builtin_trap();
    if (PlayerPrefz::GetFloatArray("k").size() > most) __builtin_trap();
    if (PlayerPrefz::GetVector2Array("k").size() > most) __builtin_trap();
    if (PlayerPrefz::GetVector3Array("k").size() > most) __builtin_trap();
    if (PlayerPrefz::GetQuaternionArray("k").size() > most) __builtin_trap();
    if (PlayerPrefz::GetColorArray("k").size() > most) __builtin_trap();
    if (PlayerPrefz::GetBoolArray("k", true, 4).size() > most) __builtin_trap();
    if (PlayerPrefz::GetStringArray("k").size() > most) __builtin_trap();
    return 0;
}
