#pragma once

// One process of the game for whole-run tests: its runtime on the manual clock, the shipped
// content and a profile file.

#include <filesystem>
#include <memory>
#include <string>

#include "app/RaceRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/AssetPaths.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ProjectSettings.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/services/LocalDailyRewards.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/Configurations.h"
#include "support/AllocationCounter.h"

namespace {

inline uint64_t Allocations() { return testsupport::AllocationCount(); }

// What one process of the game has: its runtime on the manual clock, the content and the
// profile file.
class Session {
public:
    Session(const std::filesystem::path& profile, uint32_t seed) {
        engine::AssetPaths::SetRoot(std::string(TR_SOURCE_DIR) + "/assets");
        engine::ContentLibrary::Clear();
        game::Configurations::Reload();
        _store = engine::PreferenceStore::OpenFile(profile.string());
        engine::PlayerPrefs::SetStore(_store.get());
        // A new process has no profile in memory yet.
        game::PlayerDataPersistant::ResetInstance();
        // These runs are about races: the profile collected today's daily bonus earlier today.
        const auto today = static_cast<int32_t>(engine::DateTimeProvider::Current().NowLocal().DayNumber());
        engine::PlayerPrefs::SetInt(engine::LocalDailyRewards::OPENED_KEY, today);
        engine::PlayerPrefs::SetInt(engine::LocalDailyRewards::CLAIMED_KEY, today);
        engine::PlayerPrefs::Save();
        _runtime = std::make_unique<engine::Runtime>(std::make_unique<engine::ManualClock>(1.0 / 60.0));
        engine::AudioSystem::Install(*_runtime);
        _physics = std::make_unique<engine::PhysicsWorld>(*_runtime);
        _physics2d = std::make_unique<engine::PhysicsWorld2D>(*_runtime);
        SeedRace(seed);
        loaded = engine::ProjectSettings::Load().ok();
    }
    ~Session() {
        _physics2d.reset();
        _physics.reset();
        _runtime.reset();
        engine::PlayerPrefs::SetStore(nullptr);
        engine::ContentLibrary::Clear();
    }
    engine::Runtime& runtime() { return *_runtime; }
    engine::LogCapture& log() { return _log; }

    RaceReport Race(RaceSettings settings) {
        settings.allocationCount = &Allocations;
        RaceRunner runner(*_runtime, settings);
        return runner.Run();
    }

    bool loaded = false;

private:
    engine::LogCapture _log;
    std::unique_ptr<engine::PreferenceStore> _store;
    std::unique_ptr<engine::Runtime> _runtime;
    std::unique_ptr<engine::PhysicsWorld> _physics;
    std::unique_ptr<engine::PhysicsWorld2D> _physics2d;
};

}  // namespace
