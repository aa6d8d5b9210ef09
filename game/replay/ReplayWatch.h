#pragma once

#include <cstdint>

namespace game {

// The results page's way to the replay of the run it shows. The program offers it while it
// records the run (and every playback of a recording offers it again, so that the page looks
// the same there); the page's buttons ask, and the program takes the request between frames.
class ReplayWatch {
public:
    enum class View : int32_t { None = 0, Run = 1, LastHit = 2 };

    static void SetOffered(bool offered);
    static bool Offered();
    // Ignored while nothing is offered.
    static void Ask(View view);
    // The request since the last Take, then none.
    static View Take();
    // The request, left in place.
    static View Asked();
};

}  // namespace game
