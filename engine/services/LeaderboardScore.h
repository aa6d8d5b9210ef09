#pragma once

#include <cstdint>
#include <string>

namespace engine {

// One posted score of a leaderboard.
struct LeaderboardScore {
    std::string board;
    std::string user;
    int64_t score = 0;
    int64_t postedAtUtc = 0;  // epoch seconds, from the date and time provider
};

}  // namespace engine
