// What recording a replay costs a frame: one input event and the frame's bookkeeping (the car's
// position; a state-hash checkpoint every 60th frame, here over a small scene). The whole race
// scene's hash is measured by `run --hash-every 1` against a plain run.
#include <benchmark/benchmark.h>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/replay/ReplayRecorder.h"
#include "support/AllocationCounter.h"

namespace {

// state.range(0): 1 records the window's frame steps as well.
void BM_RecordFrame(benchmark::State& state) {
    engine::Runtime runtime(std::make_unique<engine::ManualClock>());
    for (int i = 0; i < 50; ++i) engine::GameObject::Create("Object");
    auto profile = engine::PreferenceStore::OpenInMemory();
    game::ReplayRecorder recorder(runtime, game::Replay{}, *profile);
    engine::MicrosecondClock window;
    if (state.range(0) == 1) recorder.RecordStepsOf(&window);
    engine::InputState::Event key;
    key.type = engine::InputState::Event::Type::Key;
    const uint64_t before = testsupport::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        if (frames++ >= 30000) {
            state.PauseTiming();
            recorder.replay().input.clear();
            recorder.replay().checkpoints.clear();
            recorder.replay().frameMicros.clear();
            state.ResumeTiming();
            frames = 0;
        }
        recorder.OnInputEvent(key);
        if (state.range(0) == 1) window.OnFrame();
        recorder.AfterFrame();
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(testsupport::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RecordFrame)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
