#pragma once

#include <cstdint>
#include <string>

namespace engine {

// One achievement of the signed-in user as the local game services keep it.
struct AchievementRecord {
    std::string id;
    double percent = 0.0;  // 0..100; never goes down
    bool unlocked = false;
    int64_t unlockedAtUtc = 0;  // epoch seconds of the first report at 100; 0 while locked
};

}  // namespace engine
