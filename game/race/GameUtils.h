#pragma once

#include <string>
#include <string_view>

namespace game {

// Number and time formatting for the screens.
class GameUtils {
public:
    // km/h times this is m/s.
    static constexpr float ToMetersPerSecs = 0.2777778f;

    // Group separators, no decimals: 12345 -> "12,345".
    static std::string GetValueFormated(int value);
    // A text is left as it is.
    static std::string GetValueFormated(std::string_view value) { return std::string(value); }
    // "MM:SS:FF" with minutes, seconds and tenths; minutes are not wrapped into hours.
    static std::string MMSSFF(float time);
};

}  // namespace game
