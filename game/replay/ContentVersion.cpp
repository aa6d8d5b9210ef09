/*
 * Turns a folder's regular files into one hash of their relative names and bytes, and remembers
 * the result for the engine's assets folder.
 */
#include "game/replay/ContentVersion.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/content/AssetPaths.h"
#include "engine/core/StateHasher.h"

namespace game {

uint64_t ContentVersion::Of(const std::filesystem::path& assets) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(assets, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), assets, ec).generic_string());
    // Directory iteration has no promised order, so the hash would vary between machines without
    // the sort.
    std::sort(files.begin(), files.end());
    engine::StateHasher h;
    std::vector<char> buffer(1 << 16);
    for (const std::string& name : files) {
        h.Text(name);
        std::ifstream in(assets / name, std::ios::binary);
        // The last read comes up short and ends the loop; gcount then gives the bytes really read.
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            h.Bytes(buffer.data(), static_cast<size_t>(in.gcount()));
        }
    }
    return h.Value();
}

uint64_t ContentVersion::Current() {
    static const std::filesystem::path* root = nullptr;
    static uint64_t version = 0;
    const std::filesystem::path& now = engine::AssetPaths::Root();
    // The path is copied, so a changed root is noticed and hashed afresh.
    if (!root || *root != now) {
        static std::filesystem::path kept;
        kept = now;
        root = &kept;
        version = Of(now);
    }
    return version;
}

}  // namespace game
