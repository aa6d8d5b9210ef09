// One frame of a live race on the shipped content, headless: the game scene, the spawner's
// normal traffic, the car driven by the autopilot through the same keys a player uses, logic
// and physics at 60 frames per second on the manual clock.
//   RaceFrame/FreeRide : after the first kilometre, one frame per iteration. Counters:
//                        allocs_per_frame (goal 0), x_real_time (1/60 s over the frame's cost;
//                        goal at least 300), km driven.
//   RaceFrame/FreeRideDoubleTraffic : the same with twice the traffic: vehicles spawned at half
//                        the spacing, from a traffic pool twice as large. traffic = vehicles live
//                        on the road on average.
//   RaceMinute         : a whole minute of racing from the mode choice on, per iteration; its
//                        x_real_time is the run command's simulation speed (/2: twice the traffic).
// FreeRide never ends by a hit, so the traffic keeps coming for as long as the benchmark runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/Autopilot.h"
#include "app/RaceRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/AssetPaths.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ProjectSettings.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/foundation/ObjectsPool.h"
#include "game/frontend/GameSettings.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/GamePlay.h"
#include "game/race/SpawnManager.h"
#include "game/race/Configurations.h"
#include "support/AllocationCounter.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;

uint64_t Allocations() { return testsupport::AllocationCount(); }

// A runtime with the shipped content, a throwaway profile and the race started.
struct LiveRace {
    engine::LogCapture quiet;
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::OpenInMemory();
    engine::Runtime runtime{std::make_unique<engine::ManualClock>(FRAME)};
    std::unique_ptr<RaceRunner> runner;
    std::string problem;

    LiveRace(game::GameMode mode, double warmUpMetres, int trafficFactor = 1) {
        engine::AssetPaths::SetRoot(std::string(TR_SOURCE_DIR) + "/assets");
        engine::ContentLibrary::Clear();
        game::Configurations::Reload();
        engine::PlayerPrefs::SetStore(store.get());
        game::PlayerDataPersistant::ResetInstance();
        engine::AudioSystem::Install(runtime);
        SeedRace(7);
        if (!engine::ProjectSettings::Load()) {
            problem = "project settings do not load";
            return;
        }
        RaceSettings settings;
        settings.mode = mode;
        settings.seconds = 1.0e9;
        settings.allocationCount = &Allocations;
        runner = std::make_unique<RaceRunner>(runtime, settings);
        if (!runner->Load()) {
            problem = runner->report().problem;
            return;
        }
        if (trafficFactor > 1 && !MoreTraffic(trafficFactor)) return;
        if (!runner->StartRace()) {
            problem = runner->report().problem;
            return;
        }
        game::GamePlay* gp = game::GamePlay::Instance();
        for (int i = 0; i < 200000 && gp->player.Get() && gp->player.Get()->distance < warmUpMetres; ++i)
            runner->Frame();
    }
    ~LiveRace() {
        runner.reset();
        engine::PlayerPrefs::SetStore(nullptr);
    }
    // Free ride spaces its traffic by the density setting; the pool holds enough vehicles for it.
    bool MoreTraffic(int factor) {
        game::ObjectsPool* pools = game::ObjectsPool::Instance();
        game::ObjectsPool::PoolData* row = nullptr;
        if (pools)
            for (auto& r : pools->poolList)
                if (r.objType == game::ObjectsPool::ObjectType::TrafficVehicle) row = &r;
        if (!row) {
            problem = "the scene has no traffic pool";
            return false;
        }
        row->quantity *= factor;
        pools->FillPools();
        game::GameSettings::Current().trafficDensity = 100 * factor;
        return true;
    }
    int LiveTraffic() const {
        game::GamePlay* gp = game::GamePlay::Instance();
        game::SpawnManager* spawner = gp ? gp->spawnManager.Get() : nullptr;
        return spawner ? static_cast<int>(spawner->liveOpponents.Count()) : 0;
    }
    float Distance() const {
        game::GamePlay* gp = game::GamePlay::Instance();
        return gp && gp->player.Get() ? gp->player.Get()->distance : 0.0f;
    }
};

void RaceFrame(benchmark::State& state, game::GameMode mode, int trafficFactor) {
    LiveRace race(mode, 1000.0, trafficFactor);
    if (!race.problem.empty()) {
        state.SkipWithError(race.problem.c_str());
        return;
    }
    const float startMetres = race.Distance();
    const uint64_t allocationsBefore = Allocations();
    int64_t frames = 0;
    int64_t traffic = 0;
    for (auto _ : state) {
        race.runner->Frame();
        ++frames;
        if ((frames & 63) == 0) traffic += race.LiveTraffic();
    }
    const double allocations = static_cast<double>(Allocations() - allocationsBefore);
    state.counters["allocs_per_frame"] = frames ? allocations / static_cast<double>(frames) : 0.0;
    state.counters["km"] = (race.Distance() - startMetres) / 1000.0;
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(frames) * FRAME, benchmark::Counter::kIsRate);
    state.counters["hits"] = race.runner->report().hits;
    state.counters["traffic"] = frames >= 64 ? static_cast<double>(traffic) / static_cast<double>(frames / 64) : 0.0;
}

void RaceMinute(benchmark::State& state) {
    double simulated = 0.0;
    for (auto _ : state) {
        LiveRace race(game::GameMode::FreeRide, 0.0, static_cast<int>(state.range(0)));
        if (!race.problem.empty()) {
            state.SkipWithError(race.problem.c_str());
            return;
        }
        for (int i = 0; i < 3600; ++i) race.runner->Frame();
        simulated += 60.0;
    }
    state.counters["x_real_time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK_CAPTURE(RaceFrame, FreeRide, game::GameMode::FreeRide, 1)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK_CAPTURE(RaceFrame, FreeRideDoubleTraffic, game::GameMode::FreeRide, 2)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0);
BENCHMARK(RaceMinute)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
