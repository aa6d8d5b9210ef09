// A damaged profile file: whatever bytes the file holds, opening it never faults; a file that
// is no sound database is moved aside and a fresh profile starts, which can then be saved.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path folder = [] {
        engine::Log::SetConsoleMuted(true);
        const fs::path f = fs::temp_directory_path() / ("tr-fuzz-profile-" + std::to_string(getpid()));
        fs::create_directories(f);
        return f;
    }();
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    const fs::path file = folder / "profile.db";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    auto store = engine::PreferenceStore::OpenFile(file.string());
    (void)store->GetInt("coins", 0);
    (void)store->GetString("name", "");
    store->SetInt("coins", 7);
    if (store->IsPersistent() && !store->Save()) __builtin_trap();  // a fresh or sound file takes a save
    return 0;
}
