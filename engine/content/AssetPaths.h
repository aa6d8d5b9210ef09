#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class LoadResult;

// The assets folder and the only way content files are found in it. Content names files by
// paths relative to the folder with '/' separators; a path that is absolute, has a ".." part or
// leads (through a symbolic link) outside the folder is refused.
class AssetPaths {
public:
    // The folder: set by the program (a command-line option), else $TR_ASSETS, else "assets".
    static const std::filesystem::path& Root();
    static void SetRoot(std::filesystem::path root);
    // Bumped by every SetRoot, so that caches of content can tell they are stale.
    static uint64_t RootVersion();

    // The canonical location of `relative` inside the folder (the file need not exist).
    static bool Resolve(std::string_view relative, std::filesystem::path& out, std::string& problem);
    // Only the lexical checks: not empty, not absolute, no "..".
    static bool CheckRelative(std::string_view relative, std::string& problem);
    static bool IsFile(std::string_view relative);
    static bool IsFolder(std::string_view relative);
    // Names of the regular files directly inside a folder, sorted; empty when there is no folder.
    static std::vector<std::string> ListFiles(std::string_view folder);

    // Reads and parses a JSON file. Problems are added to `result` as "<relative>: <problem>",
    // bad JSON with its line, column and byte offset.
    static bool ReadJson(std::string_view relative, nlohmann::json& out, LoadResult& result);
};

}  // namespace engine
