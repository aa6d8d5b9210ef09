#pragma once

#include <filesystem>
#include <string>

#include "engine/content/AssetPaths.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ProjectSettings.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/Configurations.h"

namespace testsupport {

// The game's own content for one test: the assets root at the source tree's assets, nothing read
// from it yet, and empty preferences and a fresh profile. Afterwards the root, and the content and
// project settings read from it, are put back as the next test expects them.
class SourceContent {
public:
    SourceContent() : _previousRoot(engine::AssetPaths::Root()) { Use(std::string(TR_SOURCE_DIR) + "/assets"); }
    ~SourceContent() {
        Use(_previousRoot);
        engine::ProjectSettings::Load();
    }
    SourceContent(const SourceContent&) = delete;
    SourceContent& operator=(const SourceContent&) = delete;

private:
    static void Use(const std::filesystem::path& root) {
        engine::AssetPaths::SetRoot(root);
        engine::ContentLibrary::Clear();
        engine::PlayerPrefs::DeleteAll();
        game::PlayerDataPersistant::ResetInstance();
        game::Configurations::Reload();
    }

    std::filesystem::path _previousRoot;
};

}  // namespace testsupport
