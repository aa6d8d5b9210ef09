#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace content {

// The game's icons, drawn in code: the program's icon (also the reminders' "icon_0" and
// "icon_1") and the event alarm's "alarm".
class GameIcon {
public:
    enum class Kind : int32_t { Game = 0, Alarm = 1 };

    // size x size RGBA pixels, top row first, edges smoothed.
    static std::vector<uint8_t> Render(Kind kind, int size);
};

}  // namespace content
