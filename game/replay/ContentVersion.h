#pragma once

#include <cstdint>
#include <filesystem>

namespace game {

// A hash of every file under the assets folder, names and bytes, in name order: a replay plays
// back only on the content it was recorded with.
class ContentVersion {
public:
    static uint64_t Of(const std::filesystem::path& assets);
    // Of the engine's assets folder, worked out once per process.
    static uint64_t Current();
};

}  // namespace game
