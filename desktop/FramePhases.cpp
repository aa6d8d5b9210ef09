/*
 * Splits each frame's time into named phases, with physics timed between two marks, and feeds
 * recorded frames into per-phase statistics.
 */
#include "desktop/FramePhases.h"

#include <algorithm>
#include <chrono>

namespace desktop {

const char* FramePhases::Name(Phase phase) {
    static const char* const NAMES[PHASE_COUNT] = {"logic", "physics", "culling", "draw", "raster", "present", "ui", "swap"};
    return NAMES[phase];
}

double FramePhases::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void FramePhases::EndFrame(double frameSeconds, double swapSeconds, bool record) {
    _frame[SWAP] = swapSeconds;
    // Swap is left out because it is timed outside frameSeconds. A 16 ms frame with 10 ms in these
    // phases leaves 6 ms of logic; the clamp stops a larger sum from going negative.
    double rest = _frame[PHYSICS] + _frame[CULLING] + _frame[DRAW] + _frame[RASTER] + _frame[PRESENT] + _frame[UI];
    _frame[LOGIC] = std::max(frameSeconds - rest, 0.0);
    if (record)
        for (int p = 0; p < PHASE_COUNT; ++p) _stats[p].Add(_frame[p]);
    std::fill(std::begin(_frame), std::end(_frame), 0.0);
}

void FramePhases::PhysicsMark::FixedStep(float) {
    if (_opens)
        _phases._physicsStart = Now();
    else
        _phases.Add(PHYSICS, Now() - _phases._physicsStart);
}

}  // namespace desktop
