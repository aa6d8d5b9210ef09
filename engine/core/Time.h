#pragma once

#include <cstdint>

namespace engine {

// The engine's time, as of the current frame (or fixed step while one runs). Written only by
// the Runtime's frame loop; all time comes from the Runtime's injected clock.
class Time {
public:
    static float deltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
    static float unscaledDeltaTime() { return _unscaledDeltaTime; }
    static float fixedDeltaTime() { return _fixedDeltaTime; }
    static void SetFixedDeltaTime(float v) { _fixedDeltaTime = v > 0.0001f ? v : 0.0001f; }
    static float timeScale() { return _timeScale; }
    static void SetTimeScale(float v) { _timeScale = v < 0.0f ? 0.0f : v; }
    static float maximumDeltaTime() { return _maximumDeltaTime; }
    static void SetMaximumDeltaTime(float v) { _maximumDeltaTime = v; }
    // Scaled seconds since start (the fixed time inside a fixed step).
    static float time() { return static_cast<float>(_inFixedStep ? _fixedTime : _time); }
    static double timeAsDouble() { return _inFixedStep ? _fixedTime : _time; }
    static float fixedTime() { return static_cast<float>(_fixedTime); }
    static float unscaledTime() { return static_cast<float>(_unscaledTime); }
    // Unscaled seconds since start, read from the injected clock at the start of the frame.
    static float realtimeSinceStartup() { return static_cast<float>(_realtime); }
    static double realtimeAsDouble() { return _realtime; }
    static int64_t frameCount() { return _frameCount; }
    static bool inFixedTimeStep() { return _inFixedStep; }

private:
    friend class Runtime;
    friend class RoutineScheduler;
    static void ResetAll();
    static inline float _deltaTime = 0.0f;
    static inline float _unscaledDeltaTime = 0.0f;
    static inline float _fixedDeltaTime = 0.02f;
    static inline float _timeScale = 1.0f;
    static inline float _maximumDeltaTime = 1.0f / 3.0f;
    static inline double _time = 0.0;
    static inline double _fixedTime = 0.0;
    static inline double _unscaledTime = 0.0;
    static inline double _realtime = 0.0;
    static inline int64_t _frameCount = 0;
    static inline bool _inFixedStep = false;
};

}  // namespace engine
