#pragma once

#include <cstdint>
#include <string_view>

namespace game::track_detail {

// The ambients (world chunks) of the streamed road. Code names it EndlessTrack::TrackID; it lives
// here so that the track controller's records can use it without the streamer's header.
enum class TrackID : int32_t {
    WORLD_CHUNK_1 = 0,
    WORLD_CHUNK_2 = 1,
    WORLD_CHUNK_3 = 2,
    WORLD_CHUNK_4 = 3,
    WORLD_CHUNK_5 = 4,
    WORLD_CHUNK_6 = 5,
    WORLD_CHUNK_7 = 6,
};

// "WORLD_CHUNK_1" ... "WORLD_CHUNK_7"; "" for any other value.
constexpr std::string_view TrackIDName(TrackID id) {
    constexpr std::string_view NAMES[] = {"WORLD_CHUNK_1", "WORLD_CHUNK_2", "WORLD_CHUNK_3", "WORLD_CHUNK_4",
                                          "WORLD_CHUNK_5", "WORLD_CHUNK_6", "WORLD_CHUNK_7"};
    const auto i = static_cast<int32_t>(id);
    return i >= 0 && i < 7 ? NAMES[i] : std::string_view();
}

}  // namespace game::track_detail
