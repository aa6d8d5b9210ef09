#pragma once

#include <optional>
#include <string>

namespace engine {

// Where the player's profile database lives.
class ProfilePath {
public:
    static constexpr const char* GAME_FOLDER = "traffic-racer";
    static constexpr const char* FILE_NAME = "profile.db";

    // The override when one is given (from the command line), otherwise
    // $XDG_DATA_HOME/traffic-racer/profile.db, or ~/.local/share/traffic-racer/profile.db when
    // XDG_DATA_HOME is unset, empty or relative. The file's folder is created (mode 0700) if missing.
    // Empty when no location can be found or the folder cannot be made; the reason is logged.
    static std::string Resolve(const std::optional<std::string>& overridePath = std::nullopt);

    // The default location without touching the file system; empty when there is no home folder.
    static std::string DefaultPath();

    // Creates every missing folder of `folder`; true when it exists afterwards.
    static bool CreateFolders(const std::string& folder);
};

}  // namespace engine
