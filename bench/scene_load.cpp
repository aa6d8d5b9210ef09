// Opening the game scene on the shipped content, headless, side by side:
//   GameSceneAtOnce      : built and woken in one blocking step, as the game opened again after a
//                          watched replay before its loading screen; the window draws nothing
//                          meanwhile.
//   GameSceneBehindLoader: the loading scene that loads it in the background, frame by frame at
//                          60 frames a second, until the game scene is in and started. Counters:
//                          frames, and longest_frame_ms, the longest the window goes without
//                          drawing then.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/content/AssetPaths.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/frontend/UIManager.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/Configurations.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"

namespace {

using Clock = std::chrono::steady_clock;

// A fresh engine on the shipped content and a throwaway profile, as a new session has them.
struct Session {
    engine::LogCapture quiet;
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::OpenInMemory();
    engine::Runtime runtime{std::make_unique<engine::ManualClock>(1.0 / 60.0)};
    engine::PhysicsWorld physics{runtime};

    Session() {
        engine::AssetPaths::SetRoot(std::string(TR_SOURCE_DIR) + "/assets");
        engine::ContentLibrary::Clear();
        game::Configurations::Reload();
        engine::PlayerPrefs::SetStore(store.get());
        game::PlayerDataPersistant::ResetInstance();
        engine::AudioSystem::Install(runtime);
        engine::ProjectSettings::Load();
    }
    ~Session() { engine::PlayerPrefs::SetStore(nullptr); }
};

bool GameIn() { return game::GamePlay::Instance() && game::UIManager::Instance() && game::GameCore::Instance(); }

// The game opens again in a process that has loaded it before: the art made once per process is
// made before the timing starts.
void WarmUp() {
    static const bool warm = [] {
        Session session;
        return engine::SceneManager::LoadScene("Game").ok();
    }();
    benchmark::DoNotOptimize(warm);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_GameSceneAtOnce(benchmark::State& state) {
    WarmUp();
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<Session>();
        state.ResumeTiming();
        const bool loaded = engine::SceneManager::LoadScene("Game").ok();
        session->runtime.Frame();  // the first frame starts what woke
        state.PauseTiming();
        if (!loaded || !GameIn()) state.SkipWithError("the game scene did not load");
        session.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GameSceneAtOnce)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GameSceneBehindLoader(benchmark::State& state) {
    WarmUp();
    double longest = 0.0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<Session>();
        state.ResumeTiming();
        engine::SceneManager::LoadScene("Loading");
        frames = 0;
        const auto frame = [&] {
            const Clock::time_point start = Clock::now();
            session->runtime.Frame();
            longest = std::max(longest, Ms(Clock::now() - start));
            ++frames;
        };
        while (!GameIn() && frames < 600) frame();
        frame();  // the first frame starts what woke
        state.PauseTiming();
        if (!GameIn()) state.SkipWithError("the loading screen did not let the game scene in");
        session.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["longest_frame_ms"] = longest;
}
BENCHMARK(BM_GameSceneBehindLoader)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
