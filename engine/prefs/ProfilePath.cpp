/*
 * Works out where the profile database goes and makes sure its folder exists. Resolve takes a
 * non-empty override or falls back to DefaultPath, which asks HomeFolder only when XDG_DATA_HOME
 * gives no absolute path. An empty string stands for failure throughout, and Resolve is the one
 * place that logs it.
 */
#include "engine/prefs/ProfilePath.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    // Holds the strings that entry points into, so pw_dir must be copied into the returned string
    // before this goes out of scope.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

}  // namespace

std::string ProfilePath::DefaultPath() {
    std::filesystem::path base;
    // Relative values are invalid by the base-directory convention and are ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        std::string home = HomeFolder();
        if (home.empty()) return {};
        base = std::filesystem::path(home) / ".local" / "share";
    }
    return (base / GAME_FOLDER / FILE_NAME).string();
}

bool ProfilePath::CreateFolders(const std::string& folder) {
    // A bare file name has no parent folder and lands in the current one.
    if (folder.empty()) return true;
    std::filesystem::path full(folder);
    std::filesystem::path partial;
    for (const auto& part : full) {
        partial /= part;
        // For "/a/b" this tries "/", "/a", then "/a/b". EEXIST also comes back for a plain file,
        // hence the stat below.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ProfilePath::Resolve(const std::optional<std::string>& overridePath) {
    std::string path = overridePath && !overridePath->empty() ? *overridePath : DefaultPath();
    if (path.empty()) {
        Log::Error("No location for the profile: neither XDG_DATA_HOME nor a home folder is set");
        return {};
    }
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (!CreateFolders(folder)) {
        Log::Errorf("Cannot create the profile folder {}: {}", folder, std::strerror(errno));
        return {};
    }
    return path;
}

}  // namespace engine
