// Content JSON through the loader: the input is a scene (first byte even) or a template placed in
// an empty scene (odd), loaded from a copy of the game's assets so that it may refer to their
// templates and art, then woken and run for a few frames.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/content/AssetPaths.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"

namespace fs = std::filesystem;

namespace {

// Makes the copy on the first call and returns the same folder afterwards. The process id in its
// name keeps fuzzers running side by side out of each other's files.
fs::path Assets() {
    static const fs::path root = [] {
        const fs::path copy = fs::temp_directory_path() / ("tr-fuzz-content-" + std::to_string(getpid()));
        fs::remove_all(copy);
        fs::copy(TR_DEFAULT_ASSETS, copy, fs::copy_options::recursive);
        std::ofstream(copy / "scenes" / "Empty.json") << R"({"objects": []})";
        // Replaces the copied settings, so the project lists just the fuzzed scene and the empty
        // one.
        std::ofstream(copy / "ProjectSettings.json") << R"({"scenes": ["Fuzz", "Empty"]})";
        return copy;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Set up once and shared by all inputs of the process, in memory, so no profile on disk is
    // touched.
    static std::unique_ptr<engine::PreferenceStore> store = [] {
        engine::Log::SetConsoleMuted(true);
        return engine::PreferenceStore::OpenInMemory();
    }();
    // The first byte only picks the kind and is not part of the JSON: the bytes 03 7B 7D load "{}"
    // as a template.
    const bool asTemplate = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const fs::path root = Assets();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader opens it.
    std::ofstream(root / (asTemplate ? "templates/Fuzz.json" : "scenes/Fuzz.json"), std::ios::trunc) << text;

    engine::AssetPaths::SetRoot(root.string());
    // Each input reuses the name Fuzz, so content held from the one before has to go first.
    engine::ContentLibrary::Clear();
    engine::PlayerPrefs::SetStore(store.get());
    {
        // A hand-driven clock with a fixed step and, below, a fixed seed let a failing input be
        // replayed.
        engine::Runtime runtime(std::make_unique<engine::ManualClock>(1.0 / 60.0));
        engine::Random::InitState(1);
        engine::PhysicsWorld physics(runtime);
        if (engine::ProjectSettings::Load()) {
            if (asTemplate) {
                if (engine::SceneManager::LoadScene("Empty")) {
                    if (engine::GameObject* t = engine::ContentLibrary::Template("Fuzz")) runtime.Instantiate(*t);
                    runtime.RunFrames(3);
                }
            } else if (engine::SceneManager::LoadScene("Fuzz")) {
                runtime.RunFrames(3);
            }
        }
        // Still inside the block, so the library is emptied while the runtime exists.
        engine::ContentLibrary::Clear();
    }
    engine::PlayerPrefs::SetStore(nullptr);
    return 0;
}
