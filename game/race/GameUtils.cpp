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
    float t = time > 0.0f ? time : 0.0f;
    float minutes = std::floor(t / 60.0f);
    float seconds = std::floor(std::fmod(t, 60.0f));
    float tenths = std::fmod(t * 10.0f, 10.0f);
    // Printed rounded, halves away from zero; just before a tenth rolls over this can print 10.
    return fmt::format("{:02}:{:02}:{:02}", static_cast<int64_t>(minutes), static_cast<int64_t>(seconds),
                       static_cast<int64_t>(std::round(tenths)));
}

}  // namespace game
