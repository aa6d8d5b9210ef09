/*
 * Supplies the frame memory, the ownership and the suspension steps of routines. Frames come from
 * free lists by size class and return there when destroyed. Awaiting a child passes control
 * straight to it, and its final suspend passes control back to the parent. A wait is written into
 * the entry that RoutineScheduler is resuming at that moment, which later decides when to go on.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr std::size_t kClassSizes[] = {128, 256, 512, 1024, 2048};
constexpr std::size_t kClassCount = std::size(kClassSizes);
constexpr std::size_t kFreeListRoom = 256;
constexpr int kFramesUpFront = 16;

// Frames of finished routines, by size class, for the next routine of that size. A few of each
// are made up front so that the first routines of a race take no heap. The lists live as long as
// the program (never destroyed), so a routine that ends during shutdown still has them.
struct FrameLists {
    std::vector<void*> lists[kClassCount];
    FrameLists() {
        for (size_t c = 0; c < kClassCount; ++c) {
            lists[c].reserve(kFreeListRoom);
            for (int i = 0; i < kFramesUpFront; ++i) lists[c].push_back(::operator new(kClassSizes[c]));
        }
    }
};
FrameLists& Frames() {
    static FrameLists* const frames = new FrameLists();
    return *frames;
}
// Picks the smallest class that fits: 300 bytes give index 2, a block of 512. Above 2048 the
// answer is -1 and the frame uses the heap directly.
int SizeClass(std::size_t size) {
    for (int i = 0; i < static_cast<int>(std::size(kClassSizes)); ++i)
        if (size <= kClassSizes[i]) return i;
    return -1;
}
}  // namespace

void* RoutineFrameAllocator::Allocate(std::size_t size) {
    int cls = SizeClass(size);
    if (cls < 0) return ::operator new(size);
    auto& list = Frames().lists[cls];
    if (!list.empty()) {
        void* p = list.back();
        list.pop_back();
        return p;
    }
    // Takes the full class size, not the requested one, since the block may later serve any frame
    // of its class.
    return ::operator new(kClassSizes[cls]);
}

void RoutineFrameAllocator::Free(void* p, std::size_t size) {
    // The size must be the one given to Allocate, as it alone decides which list gets the block.
    int cls = SizeClass(size);
    if (cls < 0) {
        ::operator delete(p);
        return;
    }
    Frames().lists[cls].push_back(p);
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // The parent goes on within the same resume call; only an outermost routine marks its entry
    // finished.
    if (p.continuation) return p.continuation;
    if (p.entry) p.entry->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown to sort it by type. The exception ends here, so an awaiting parent continues as
        // if the child had returned.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine failed: ") + e.what());
    } catch (...) {
        Log::Error("Routine failed with an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (_h) _h.destroy();
        _h = o._h;
        o._h = {};
    }
    return *this;
}

Routine::~Routine() {
    if (_h) _h.destroy();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(std::coroutine_handle<> parent) noexcept {
    child.promise().continuation = parent;
    return child;
}

void RoutineAwaiter::await_suspend(std::coroutine_handle<> h) {
    RoutineEntry* e = RoutineScheduler::CurrentEntry();
    if (!e) {
        Log::Error("A routine waited outside the scheduler; it will not resume");
        return;
    }
    // The innermost routine is the one to resume, which may be a child of the entry's root.
    e->leaf = h;
    e->wait = kind;
    e->frame = Time::frameCount();
    switch (kind) {
        // Stored as a deadline: 0.5 seconds asked at 10.0 gives 10.5.
        case RoutineWait::ScaledSeconds: e->until = Time::timeAsDouble() + seconds; break;
        case RoutineWait::RealSeconds: e->until = Time::realtimeAsDouble() + seconds; break;
        default: e->until = 0.0; break;
    }
    e->predicate = std::move(predicate);
}

}  // namespace engine
