#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/race/GameMode.h"
#include "game/replay/Replay.h"

namespace game {

// The replays kept with a profile, in a folder beside its database named after it
// ("profile.db" keeps them in "profile.replays"): the last KEEP_RECENT
// runs ("run-000042.replay", numbered on) and the best run of each mode and world
// ("best-Single-0.replay"). Every file is written whole to a temporary name and renamed over,
// so a crash leaves the old file or the new one, never half of one.
class ReplayLibrary {
public:
    static constexpr size_t KEEP_RECENT = 20;

    // The folder of a profile database's replays; none for a profile in memory. The player's
    // default profile takes over the "replays" folder that every profile beside it once shared.
    static std::string FolderOf(const std::string& profilePath);
    // Where FolderOf keeps them, without looking at the disk.
    static std::string FolderNameOf(const std::string& profilePath);
    explicit ReplayLibrary(std::string folder) : _folder(std::move(folder)) {}
    const std::string& folder() const { return _folder; }

    // Keeps a finished run: a new recent file (the oldest beyond KEEP_RECENT go) and, when it
    // beats the mode and world's best (by score, then distance), the new best. Returns the recent
    // file's path; empty, with the reason, when it could not be written.
    std::string Keep(const Replay& replay, std::string& problem);
    // The recent runs, oldest first.
    std::vector<std::string> Recent() const;
    std::string BestPath(GameMode mode, int32_t world) const;
    // The best run of the mode and world, when one is kept and reads.
    std::optional<Replay> Best(GameMode mode, int32_t world) const;

    // Reads and checks one replay file.
    static bool Load(const std::string& path, Replay& out, std::string& problem);
    // Writes through a temporary file beside `path` and a rename.
    static bool WriteAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& problem);

private:
    std::string _folder;
};

// "Single", "Double", "TimeTrial", "FreeRide", "Multi".
const char* ReplayModeName(GameMode mode);

}  // namespace game
