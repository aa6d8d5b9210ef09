#pragma once

#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/replay/Replay.h"

namespace engine {
class Clock;
class NotificationStore;
class PreferenceStore;
}  // namespace engine

// Reads a replay file and checks that these assets are the content it was recorded with.
bool LoadReplayForPlayback(const std::string& file, const std::string& assets, game::Replay& replay,
                           std::string& problem);

// The engine as the recorded run had it when it started: seeded, with the recorded profile in
// memory (nothing the playback does reaches the player's own), the recorded screen size, and the
// results page offering the replay as it did while the run was recorded.
struct PlaybackWorld {
    // On the recording's clock: its fixed frame time, or the window's recorded frame steps.
    explicit PlaybackWorld(const game::Replay& replay);
    ~PlaybackWorld();
    PlaybackWorld(const PlaybackWorld&) = delete;
    PlaybackWorld& operator=(const PlaybackWorld&) = delete;
    // The scene the recording started on: the first of the build list for a session from the
    // splash, the loading scene for one that opened the game again, else the game scene.
    bool LoadScene(std::string& problem);

    game::Replay::Flow flow;
    bool garageOpening;
    engine::Runtime runtime;
    engine::PhysicsWorld physics;
    std::unique_ptr<engine::PreferenceStore> profile;
    std::unique_ptr<engine::NotificationStore> notifications;
};
