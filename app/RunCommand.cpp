#include "app/RunCommand.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include <fmt/format.h>

#include "engine/audio/AudioSystem.h"
#include "engine/content/AssetPaths.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

// Every broken-content line goes to standard error; the caller exits with status 2.
int ReportBrokenContent(const engine::LoadResult& result) {
    for (const std::string& line : result.Lines()) std::fprintf(stderr, "%s\n", line.c_str());
    return 2;
}

}  // namespace

int RunHeadless(const RunOptions& options) {
    engine::AssetPaths::SetRoot(options.assets);
    auto clock = std::make_unique<engine::ManualClock>(options.frameSeconds);
    engine::Runtime runtime(std::move(clock));
    engine::Random::InitState(options.seed);
    // Headless, sounds still play on the timeline: clips end and sources stop as in a window.
    engine::AudioSystem::Install(runtime);

    // Without --profile the run plays on a throwaway profile, so it never touches the player's.
    std::unique_ptr<engine::PreferenceStore> profile =
        options.profile.empty() ? engine::PreferenceStore::OpenInMemory()
                                : engine::PreferenceStore::OpenFile(options.profile);
    engine::PlayerPrefs::SetStore(profile.get());

    // The loader logs what it finds; the runner reports it once, in the content's own words.
    bool wasMuted = engine::Log::ConsoleMuted();
    engine::Log::SetConsoleMuted(true);
    engine::LoadResult settings = engine::ProjectSettings::Load();
    engine::LoadResult scene = settings ? engine::SceneManager::LoadScene(options.scene) : engine::LoadResult();
    engine::Log::SetConsoleMuted(wasMuted);
    if (!settings) return ReportBrokenContent(settings);
    if (!scene) return ReportBrokenContent(scene);

    // Wall time measures the simulation's own speed; the simulation never reads it.
    auto start = std::chrono::steady_clock::now();
    runtime.RunFrames(options.frames);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    engine::PlayerPrefs::Save();
    engine::PlayerPrefs::SetStore(nullptr);

    double simulated = options.frames * options.frameSeconds;
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    std::printf("%s\n",
                fmt::format(R"({{"scene":"{}","frames":{},"simulated_seconds":{:.3f},"objects":{},"routines":{},)"
                            R"("wall_seconds":{:.6f},"frames_per_second":{:.1f},"times_real_time":{:.1f}}})",
                            options.scene, options.frames, simulated, active ? active->ObjectCount() : 0,
                            runtime.Routines().ActiveCount(), wall, wall > 0 ? options.frames / wall : 0.0,
                            wall > 0 ? simulated / wall : 0.0)
                    .c_str());
    return 0;
}
