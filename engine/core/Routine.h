#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

struct RoutineEntry;

// Recycles coroutine frames by size class so that routines started during a race do not touch
// the heap once warm.
struct RoutineFrameAllocator {
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size);
};

// The return type of a routine: `Routine Blink() { co_await WaitForSeconds(0.5f); ... }`.
// A routine does nothing until a behaviour starts it (StartCoroutine) or another routine awaits it.
class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
        RoutineEntry* entry = nullptr;         // the scheduler entry, set on the outermost routine

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        static void* operator new(std::size_t size) { return RoutineFrameAllocator::Allocate(size); }
        static void operator delete(void* p, std::size_t size) { RoutineFrameAllocator::Free(p, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(o._h) { o._h = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(_h); }
    Handle Release() {
        Handle h = _h;
        _h = {};
        return h;
    }

    // Awaiting a routine runs it to completion, then resumes the awaiting one.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && noexcept { return Awaiter{_h}; }

private:
    Handle _h;
};

struct RoutineHandle {
    uint64_t id = 0;
    bool Valid() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class RoutineWait : uint8_t { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, FixedStep, Until, While };

// Awaitables. Each suspends the running routine until its condition holds.
struct RoutineAwaiter {
    RoutineWait kind = RoutineWait::NextFrame;
    double seconds = 0.0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Resumes in the next frame, after Update.
inline RoutineAwaiter NextFrame() { return {RoutineWait::NextFrame, 0.0, {}}; }
// Seconds of scaled game time: a time scale of 0 holds the routine.
inline RoutineAwaiter WaitForSeconds(double s) { return {RoutineWait::ScaledSeconds, s, {}}; }
// Seconds of unscaled real time.
inline RoutineAwaiter WaitForSecondsRealtime(double s) { return {RoutineWait::RealSeconds, s, {}}; }
// After the frame is drawn.
inline RoutineAwaiter WaitForEndOfFrame() { return {RoutineWait::EndOfFrame, 0.0, {}}; }
// After the next physics step.
inline RoutineAwaiter WaitForFixedUpdate() { return {RoutineWait::FixedStep, 0.0, {}}; }
inline RoutineAwaiter WaitUntil(std::function<bool()> p) { return {RoutineWait::Until, 0.0, std::move(p)}; }
inline RoutineAwaiter WaitWhile(std::function<bool()> p) { return {RoutineWait::While, 0.0, std::move(p)}; }

}  // namespace engine
