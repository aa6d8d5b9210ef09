#pragma once

#include <string_view>

namespace engine {

// Where a save of a profile file can stop its own process with SIGKILL, so that a test can kill
// a real program at an exact moment of its save: TR_PREFS_KILL_AT="<moment>:<n>" kills the
// process at that moment of its n-th save to a file (counting only saves that write something).
// Moments: "begun" (the transaction is open, nothing written), "written" (every row written, not
// committed), "committed" (the commit has returned). Unset, each call is one load and compare.
class SaveStopPoint {
public:
    enum class Moment { Begun, Written, Committed };

    // Counts a save to a file that is about to write; call once per such save.
    static void SaveStarting();
    // Kills the process when this is the chosen moment of the chosen save.
    static void Reached(Moment moment);

    // "begun:3" and the like; false for anything else, which the store ignores.
    static bool Parse(std::string_view text, Moment& moment, int& save);
};

}  // namespace engine
