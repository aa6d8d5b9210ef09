/*
 * Turns content paths into real locations under one assets folder and reads JSON from there. The
 * folder and its version sit in one process-wide state that is filled on first use. IsFile,
 * IsFolder, ListFiles and ReadJson all go through Resolve, which checks the text first and then
 * the canonical location. The first three answer a refused path with false or an empty list and
 * drop the reason; ReadJson adds it to the result.
 */
#include "engine/content/AssetPaths.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/content/JsonText.h"
#include "engine/content/LoadResult.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// version starts at 1 and only SetRoot raises it; filling in the default folder on first use does
// not count as a change.
struct RootState {
    fs::path root;
    uint64_t version = 1;
    bool set = false;
};

// The environment is read once, on the first call; later changes to TR_ASSETS have no effect. A
// variable that is set but empty counts as unset, so the folder is then "assets".
RootState& State() {
    static RootState state;
    if (!state.set) {
        const char* env = std::getenv("TR_ASSETS");
        state.root = env && *env ? fs::path(env) : fs::path("assets");
        state.set = true;
    }
    return state;
}

// Compares whole path parts, not characters: /data/assets2 is not inside /data/assets, as a plain
// prefix test would claim. The root counts as inside itself. Both paths must already be canonical.
bool IsInside(const fs::path& root, const fs::path& p) {
    auto r = root.begin();
    auto q = p.begin();
    for (; r != root.end(); ++r, ++q) {
        if (r->empty()) continue;  // a trailing separator on the root
        if (q == p.end() || *r != *q) return false;
    }
    return true;
}

}  // namespace

const fs::path& AssetPaths::Root() { return State().root; }

void AssetPaths::SetRoot(fs::path root) {
    RootState& s = State();
    s.root = std::move(root);
    ++s.version;
}

uint64_t AssetPaths::RootVersion() { return State().version; }

bool AssetPaths::CheckRelative(std::string_view relative, std::string& problem) {
    if (relative.empty()) {
        problem = "the path is empty";
        return false;
    }
    if (relative.find('\0') != std::string_view::npos) {
        problem = "the path contains a NUL character";
        return false;
    }
    if (relative.front() == '/') {
        problem = fmt::format("the path '{}' is absolute; content paths are relative to the assets folder", relative);
        return false;
    }
    // Only a whole part equal to ".." is refused: "a/../b" fails at its second part, while "a..b"
    // passes. After a trailing slash start equals the size, which substr accepts, and the last
    // part is empty.
    size_t start = 0;
    while (start <= relative.size()) {
        size_t slash = relative.find('/', start);
        std::string_view part =
            relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") {
            problem = fmt::format("the path '{}' leaves the assets folder", relative);
            return false;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

bool AssetPaths::Resolve(std::string_view relative, fs::path& out, std::string& problem) {
    if (!CheckRelative(relative, problem)) return false;
    std::error_code ec;
    // The root is made canonical too, because p has its links followed; a root reached through a
    // link would otherwise never match.
    fs::path root = fs::weakly_canonical(Root(), ec);
    if (ec) {
        problem = fmt::format("the assets folder '{}' cannot be read", Root().string());
        return false;
    }
    fs::path p = fs::weakly_canonical(root / fs::path(std::string(relative)), ec);
    if (ec) {
        problem = fmt::format("the path '{}' cannot be resolved", relative);
        return false;
    }
    // Symbolic links are followed by the canonical form, so this also refuses links that point out.
    if (!IsInside(root, p)) {
        problem = fmt::format("the path '{}' leaves the assets folder", relative);
        return false;
    }
    out = std::move(p);
    return true;
}

bool AssetPaths::IsFile(std::string_view relative) {
    fs::path p;
    std::string problem;
    std::error_code ec;
    return Resolve(relative, p, problem) && fs::is_regular_file(p, ec);
}

bool AssetPaths::IsFolder(std::string_view relative) {
    fs::path p;
    std::string problem;
    std::error_code ec;
    return Resolve(relative, p, problem) && fs::is_directory(p, ec);
}

std::vector<std::string> AssetPaths::ListFiles(std::string_view folder) {
    std::vector<std::string> out;
    fs::path dir;
    std::string problem;
    std::error_code ec;
    if (!Resolve(folder, dir, problem) || !fs::is_directory(dir, ec)) return out;
    // The error_code forms keep file system errors from throwing. A failure midway ends the loop,
    // and the names found so far are returned.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        if (it->is_regular_file(fec)) out.push_back(it->path().filename().string());
    }
    // Directory order is unspecified, so sorting keeps the result the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// On failure one error is added to the result and out keeps its earlier value, since
// JsonText::Parse writes it only on success.
bool AssetPaths::ReadJson(std::string_view relative, nlohmann::json& out, LoadResult& result) {
    std::string file(relative);
    fs::path p;
    std::string problem;
    if (!Resolve(relative, p, problem)) {
        result.Add(file, "", problem);
        return false;
    }
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) {
        result.Add(file, "", "file not found");
        return false;
    }
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        result.Add(file, "", "the file cannot be read");
        return false;
    }
    std::string pointer;
    if (!JsonText::Parse(text.str(), out, pointer, problem)) {
        result.Add(file, pointer, problem);
        return false;
    }
    return true;
}

}  // namespace engine
