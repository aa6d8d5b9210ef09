#include "game/race/GameUtils.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

namespace game {

std::string GameUtils::GetValueFormated(int value) {
    int64_t v = value;
    bool negative = v < 0;
    std::string digits = std::to_string(negative ? -v : v);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    int lead = static_cast<int>(digits.size() % 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (static_cast<int>(i) - lead) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

std::string GameUtils::MMSSFF(float time) {
    // Whole tenths first, so minutes, seconds and tenths come from one truncated count and a
    // time just short of a rollover never prints a tenth of "10". The small allowance keeps a
    // value like 1.3 (stored just below) from reading a tenth short.
    const double t = time > 0.0f ? static_cast<double>(time) : 0.0;
    const auto tenths = static_cast<int64_t>(std::floor(t * 10.0 + 1e-4));
    return fmt::format("{:02}:{:02}:{:02}", tenths / 600, (tenths / 10) % 60, tenths % 10);
}

}  // namespace game
