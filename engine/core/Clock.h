#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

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

// The desktop's steady clock read once a frame, at the frame's start, in whole microseconds:
// a recording keeps each frame's step and StepListClock gives the run the same times again.
// With a fixed step every frame moves it on by that step instead, whatever the wall time: a
// picture of frame N is then the same on a loaded machine as on an idle one.
class MicrosecondClock final : public Clock {
public:
    explicit MicrosecondClock(uint64_t fixedStepMicros = 0)
        : _start(std::chrono::steady_clock::now()), _fixedStep(fixedStepMicros) {}
    double Now() override { return static_cast<double>(_micros) * 1e-6; }
    void OnFrame() override {
        if (_fixedStep > 0) {
            _step = _fixedStep;
            _micros += static_cast<int64_t>(_fixedStep);
            return;
        }
        const auto now = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - _start);
        const int64_t micros = now.count();
        _step = static_cast<uint64_t>(micros - _micros);
        _micros = micros;
    }
    // Microseconds the last frame moved the clock on.
    uint64_t LastStep() const { return _step; }

private:
    std::chrono::steady_clock::time_point _start;
    uint64_t _fixedStep;
    int64_t _micros = 0;
    uint64_t _step = 0;
};

// Plays the frame steps a MicrosecondClock gave, one a frame; past their end every frame takes
// `afterEnd` seconds.
class StepListClock final : public Clock {
public:
    StepListClock(std::vector<uint64_t> steps, double afterEnd) : _steps(std::move(steps)), _afterEnd(afterEnd) {}
    double Now() override { return static_cast<double>(_micros) * 1e-6 + _extra; }
    void OnFrame() override {
        if (_next < _steps.size()) _micros += static_cast<int64_t>(_steps[_next++]);
        else _extra += _afterEnd;
    }

private:
    std::vector<uint64_t> _steps;
    double _afterEnd;
    size_t _next = 0;
    int64_t _micros = 0;
    double _extra = 0.0;
};

}  // namespace engine
