#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/replay/Replay.h"

namespace game {

// The replay file: "TRREPLAY", the format number, the payload's length and its FNV-1a hash, then
// the payload in little-endian bytes. Counts and frame gaps are variable-length integers; the
// car's path is kept in millimetres as differences from the last position (a car moves well under
// a metre a frame), so ten minutes of racing take a few hundred kilobytes at most.
class ReplayCodec {
public:
    static constexpr char MAGIC[8] = {'T', 'R', 'R', 'E', 'P', 'L', 'A', 'Y'};
    // 2 added who led the run, the bet, the replay button pressed, the quality level, the window's frame steps, its screen changes and its focus and pause notices; format 1 files still read.
    static constexpr uint32_t FORMAT = 2;
    static constexpr uint32_t OLDEST_FORMAT = 1;
    static constexpr size_t HEADER_BYTES = 24;

    static std::vector<uint8_t> Encode(const Replay& replay);
    // False, with what is wrong, for anything that is not a whole, undamaged replay of this format.
    static bool Decode(const std::vector<uint8_t>& bytes, Replay& out, std::string& problem);
};

}  // namespace game
