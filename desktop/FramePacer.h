#pragma once

namespace desktop {

// Keeps frames to a target rate on top of vertical sync (which a virtual display or a fast
// monitor does not give). Deadlines follow a fixed grid; after a long frame the grid restarts
// from now instead of rushing a burst of short frames to catch up.
class FramePacer {
public:
    // Frames per second used while the target frame rate is not set (zero or below).
    static constexpr int DEFAULT_RATE = 60;

    // Seconds to wait at `now` (seconds on any steady clock) before the next frame may start
    // at `framesPerSecond`; moves the deadline on.
    double NextWait(double now, int framesPerSecond);
    void Reset() { _deadline = -1.0; }
    // Sleeps the time NextWait gives on the steady clock.
    void Wait(int framesPerSecond);

    static double Period(int framesPerSecond) {
        return 1.0 / static_cast<double>(framesPerSecond > 0 ? framesPerSecond : DEFAULT_RATE);
    }

private:
    double _deadline = -1.0;
};

}  // namespace desktop
