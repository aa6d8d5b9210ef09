#pragma once

#include <chrono>

namespace engine {

// The one source of elapsed real time. Nothing else in the engine reads the system's clocks.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock was made.
    virtual double Now() = 0;
    // Called at the start of every frame before Now() is read.
    virtual void OnFrame() {}
};

// Advances a fixed frame time at the start of every frame: tests, the headless runner, replays.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double frameSeconds = 1.0 / 60.0) : _frame(frameSeconds) {}
    double Now() override { return _now; }
    void OnFrame() override { _now += _frame; }
    void Advance(double seconds) { _now += seconds; }
    void SetFrameTime(double seconds) { _frame = seconds; }
    double FrameTime() const { return _frame; }

private:
    double _frame;
    double _now = 0.0;
};

// The desktop's steady clock.
class SystemClock final : public Clock {
public:
    SystemClock() : _start(std::chrono::steady_clock::now()) {}
    double Now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    }

private:
    std::chrono::steady_clock::time_point _start;
};

}  // namespace engine
