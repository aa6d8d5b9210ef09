/*
 * Drives coroutines through the points of a frame. Start wraps a routine in an entry and runs it
 * at once up to its first wait; later passes look at each entry's wait kind and resume those that
 * are due. Resume publishes the entry through CurrentEntry while its code runs, then ends it if it
 * finished, was stopped or left no wait behind. Killed entries stay listed as finished until
 * Compact turns them into spares, so the passes can go by index.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/MonoBehaviour.h"

namespace engine {

namespace {
RoutineEntry* g_runningEntry = nullptr;
}

RoutineEntry* RoutineScheduler::CurrentEntry() { return g_runningEntry; }

// Room for the routines a race runs at once (effects, timers, the ready-go), so that starting
// one mid-race takes a spare entry instead of the heap.
RoutineScheduler::RoutineScheduler() {
    constexpr size_t ROOM = 64;
    _entries.reserve(ROOM);
    _spare.reserve(ROOM);
    for (size_t i = 0; i < ROOM / 2; ++i) _spare.push_back(std::make_unique<RoutineEntry>());
}

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(MonoBehaviour* owner, Routine routine) {
    if (!routine.Valid()) return {};
    std::unique_ptr<RoutineEntry> e;
    // A spare still carries the fields of its previous routine, so it is reset to defaults before
    // use.
    if (!_spare.empty()) {
        e = std::move(_spare.back());
        _spare.pop_back();
        *e = RoutineEntry{};
    } else {
        e = std::make_unique<RoutineEntry>();
    }
    // Ids count up from 1 and are not reused with a recycled entry, so 0 stays the invalid handle
    // and an old handle cannot match a newer routine.
    e->id = _nextId++;
    e->owner = owner;
    e->ownerPtr = owner;
    e->root = routine.Release();
    e->root.promise().entry = e.get();
    e->leaf = e->root;
    RoutineEntry* raw = e.get();
    _entries.push_back(std::move(e));
    Resume(*raw);
    return {raw->id};
}

void RoutineScheduler::Resume(RoutineEntry& e) {
    if (e.finished || e.stopRequested) return;
    // A running routine may start another, which nests a second Resume; restoring prev gives the
    // outer one its entry back.
    RoutineEntry* prev = g_runningEntry;
    g_runningEntry = &e;
    e.running = true;
    e.wait = RoutineWait::None;
    std::coroutine_handle<> h = e.leaf;
    h.resume();
    e.running = false;
    g_runningEntry = prev;
    if (e.root.done()) e.finished = true;
    // A routine that waited on nothing the scheduler knows (an exception, say) is over.
    if (!e.finished && e.wait == RoutineWait::None && !e.stopRequested) e.finished = true;
    if (e.stopRequested || e.finished) Kill(e);
}

void RoutineScheduler::Kill(RoutineEntry& e) {
    // A routine's frame must not be destroyed while its own code executes, so a stop from inside
    // is recorded and Resume carries it out once control returns.
    if (e.running) {
        e.stopRequested = true;
        return;
    }
    if (e.root) {
        e.root.destroy();
        e.root = {};
    }
    e.leaf = {};
    e.predicate = nullptr;
    e.finished = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& e : _entries)
        if (e->id == handle.id && !e->finished) {
            e->stopRequested = true;
            Kill(*e);
        }
}

void RoutineScheduler::StopAll(const MonoBehaviour* owner) {
    for (size_t i = 0; i < _entries.size(); ++i) {
        RoutineEntry& e = *_entries[i];
        if (e.ownerPtr == owner && !e.finished) {
            e.stopRequested = true;
            Kill(e);
        }
    }
}

void RoutineScheduler::StopEverything() {
    for (auto& e : _entries) {
        e->running = false;
        Kill(*e);
    }
    _entries.clear();
}

void RoutineScheduler::RunFixedStep() {
    // Entries added during the pass lie beyond n: a routine that starts now and waits for a fixed
    // step resumes in the next one.
    size_t n = _entries.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *_entries[i];
        if (!e.finished && e.wait == RoutineWait::FixedStep) Resume(e);
    }
}

void RoutineScheduler::RunUpdate(int64_t frame, double time, double realTime) {
    size_t n = _entries.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *_entries[i];
        if (e.finished || e.running) continue;
        if (!e.owner) {  // owner destroyed without telling us
            Kill(e);
            continue;
        }
        bool ready = false;
        // Waits for a fixed step or the end of the frame fall to default and are left to their own
        // passes. An entry with frame 7 is due once frame reaches 8, one with until 12.5 once its
        // clock reaches 12.5.
        switch (e.wait) {
            case RoutineWait::NextFrame: ready = frame > e.frame; break;
            case RoutineWait::ScaledSeconds: ready = time >= e.until; break;
            case RoutineWait::RealSeconds: ready = realTime >= e.until; break;
            case RoutineWait::Until: ready = !e.predicate || e.predicate(); break;
            case RoutineWait::While: ready = !e.predicate || !e.predicate(); break;
            default: break;
        }
        if (ready) Resume(e);
    }
}

void RoutineScheduler::RunEndOfFrame() {
    size_t n = _entries.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *_entries[i];
        if (!e.finished && e.wait == RoutineWait::EndOfFrame) Resume(e);
    }
}

void RoutineScheduler::Compact() {
    // In place (std::stable_partition takes a buffer from the heap): the live entries keep their
    // order, the finished ones go to the spares.
    size_t kept = 0;
    for (size_t i = 0; i < _entries.size(); ++i)
        if (!_entries[i]->finished) {
            // With live A, finished B and live C, C swaps into slot 1 and B ends in slot 2, to
            // become a spare.
            if (i != kept) std::swap(_entries[kept], _entries[i]);
            ++kept;
        }
    for (size_t j = kept; j < _entries.size(); ++j) _spare.push_back(std::move(_entries[j]));
    _entries.resize(kept);
}

size_t RoutineScheduler::ActiveCount() const {
    size_t n = 0;
    for (const auto& e : _entries) n += !e->finished;
    return n;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (const auto& e : _entries)
        if (e->id == handle.id) return !e->finished;
    return false;
}

}  // namespace engine
