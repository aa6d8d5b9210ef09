#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {

class MonoBehaviour;

struct RoutineEntry {
    uint64_t id = 0;
    Handle<MonoBehaviour> owner;
    MonoBehaviour* ownerPtr = nullptr;  // for stop-by-owner without a lookup
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    RoutineWait wait = RoutineWait::None;
    double until = 0.0;
    int64_t frame = 0;
    std::function<bool()> predicate;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

// Owns every running routine and resumes each at its point of the frame.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(MonoBehaviour* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const MonoBehaviour* owner);
    void StopEverything();

    // Frame points. `time` is scaled game time, `realTime` unscaled seconds since start.
    void RunFixedStep();
    void RunUpdate(int64_t frame, double time, double realTime);
    void RunEndOfFrame();
    void Compact();

    size_t ActiveCount() const;
    bool IsRunning(RoutineHandle handle) const;

    // The entry whose routine is executing right now (set while resuming).
    static RoutineEntry* CurrentEntry();

private:
    void Resume(RoutineEntry& e);
    void Kill(RoutineEntry& e);
    std::vector<std::unique_ptr<RoutineEntry>> _entries;
    std::vector<std::unique_ptr<RoutineEntry>> _spare;
    uint64_t _nextId = 1;
};

}  // namespace engine
