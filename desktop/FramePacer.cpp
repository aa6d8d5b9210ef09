#include "desktop/FramePacer.h"

#include <chrono>
#include <thread>

namespace desktop {

double FramePacer::NextWait(double now, int framesPerSecond) {
    double period = Period(framesPerSecond);
    // First frame, or more than a whole frame late: start a new grid rather than owe frames.
    if (_deadline < 0.0 || now > _deadline + period) _deadline = now;
    double wait = _deadline - now;
    _deadline += period;
    return wait > 0.0 ? wait : 0.0;
}

void FramePacer::Wait(int framesPerSecond) {
    using Clock = std::chrono::steady_clock;
    auto now = Clock::now();
    double seconds = NextWait(std::chrono::duration<double>(now.time_since_epoch()).count(), framesPerSecond);
    if (seconds <= 0.0) return;
    auto until = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // The scheduler wakes late by up to a fraction of a millisecond; sleep short of the
    // deadline and yield the rest.
    auto coarse = until - std::chrono::microseconds(700);
    if (coarse > now) std::this_thread::sleep_until(coarse);
    while (Clock::now() < until) std::this_thread::yield();
}

}  // namespace desktop
