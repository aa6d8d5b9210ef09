#pragma once

#include <cstdint>

namespace game {

class TimeManager;

// A pausable, scalable clock that advances on real time, one step per frame, driven by
// TimeManager. Pauses nest. A step never consumes more than maxDeltaTime of real time, so the
// first step after a long pause (or after creation, or a long frame) is cut short.
//
// The master source (TimeManager's) also drives the engine's global time scale and turns its
// first pause and last resume into "OnPause" and "OnResume" for the level.
class TimeSource {
public:
    TimeSource() = default;
    virtual ~TimeSource() = default;
    TimeSource(const TimeSource&) = delete;
    TimeSource& operator=(const TimeSource&) = delete;

    // Seconds of scaled time since creation or the last Reset; kept while paused.
    float TotalTime() const { return _totalTime; }
    // Scaled seconds of the last step; 0 while paused.
    float DeltaTime() const { return IsPaused() ? 0.0f : _deltaTime; }
    // 0 while paused.
    float TimeMultiplier() const { return IsPaused() ? 0.0f : _timeMultiplier; }
    // Negative values store 0.
    void SetTimeMultiplier(float value);
    bool IsPaused() const { return _pauseCounter > 0; }
    bool IsMaster() const;

    void Pause();
    // Not clamped at 0: callers check IsPaused() first, or a later Pause() stops pausing.
    void Resume();
    // Zeroes the totals and restores the multiplier; a paused source stays paused.
    void Reset();

    // Upper bound of the real time one step may consume, seconds.
    float maxDeltaTime = 1.0f / 12.0f;

protected:
    virtual void OnPause() {}
    virtual void OnResume() {}

private:
    friend class TimeManager;
    void Step();

    float _realTime = 0.0f;  // real-time reading at the last step, seconds since start
    float _totalTime = 0.0f;
    float _deltaTime = 0.0f;
    float _timeMultiplier = 1.0f;
    int32_t _pauseCounter = 0;
    bool _lockPause = false;  // set while the first pause of a nesting notifies listeners
};

}  // namespace game
