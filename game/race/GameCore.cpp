/*
 * Sets up the game session and keeps it in step with the application's pauses. Awake computes the
 * lanes and loads the saved data before Start sets the frame rate and initializes the level.
 * Pausing saves the data and resuming loads it again. _currWorld selects both the world's
 * configuration and the name its object is expected to have.
 */
#include "game/race/GameCore.h"

#include "engine/core/Application.h"
#include "game/frontend/GameSettings.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "game/frontend/SoundManager.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/track/EndlessBlock.h"
#include "game/track/LevelManager.h"

namespace game {

TR_REGISTER_TYPE(GameCore, MonoBehaviour) {
    GameCore::DescribeSingleton(t);
    TR_FIELD(gameWorldPrefab);
    TR_FIELD(defaultEndlessBlock);
    TR_FIELD(gameMode);
    TR_STATE(_currWorld);
    TR_FIELD(selectedCar);
    TR_STATE(previousWorldName);
    TR_FIELD(CurrScaleValue);
}

std::array<float, GameCore::LANE_COUNT> GameCore::CalculateLanesNonPlayer() {
    std::array<float, LANE_COUNT> out{};
    // Lanes start at -0.75 and lie 0.375 apart, so index 1 is at -0.375 and index 2 at 0.
    for (int i = 0; i < LANE_COUNT; ++i) out[static_cast<size_t>(i)] = static_cast<float>(i) * 0.375f - 0.75f;
    return out;
}

std::array<float, 15> GameCore::CalculateLanes() {
    std::array<float, 15> out{};
    // The step is 1.5 / 14, which spreads 15 points from -0.75 to 0.75 with index 7 at about 0.
    for (int i = 0; i < 15; ++i) out[static_cast<size_t>(i)] = static_cast<float>(i) * 0.10714286f - 0.75f;
    return out;
}

void GameCore::Awake() {
    lanes = CalculateLanesNonPlayer();
    PlayerDataPersistant::Instance().Load();
}

void GameCore::Start() {
    // 60 frames per second unless the player set another cap.
    Application::SetTargetFrameRate(GameSettings::Current().TargetFrameRate());
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    if (LevelManager* level = LevelManager::Instance()) level->Initialize();
}

void GameCore::OnApplicationPause(bool paused) {
    if (paused) {
        Screen::SetSleepTimeout(SleepTimeout::SystemSetting);
        // Saved here because a mobile system may end a paused application without further notice.
        PlayerDataPersistant::Instance().SaveGameData();
        return;
    }
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    PlayerDataPersistant::Instance().Load();
    StartCoroutine(RecheckDeviceMusic());
}

Routine GameCore::RecheckDeviceMusic() {
    co_await WaitForEndOfFrame();
    if (SoundManager* sound = SoundManager::Instance()) sound->UpdateDeviceMusicPlaying();
}

// The reference leads into the shared configuration, so a change made through it is seen by its
// other users.
Configurations::WorldInfo& GameCore::CurrentWorldInfo() const { return Configurations::Instance().WorldAt(_currWorld); }

std::string GameCore::TrackObjectName() const { return std::string(GAME_WORLD_PREFIX) + std::to_string(_currWorld); }

GameObject* GameCore::CreateWorld(int id) {
    const GameObject* prefab = gameWorldPrefab.Get();
    if (!prefab || !Runtime::Exists()) return nullptr;
    GameObject* world = Runtime::Current().Instantiate(*prefab);
    // Built like TrackObjectName, so the two names match only when id equals _currWorld, which
    // this method does not set.
    previousWorldName = std::string(GAME_WORLD_PREFIX) + std::to_string(id);
    world->SetName(previousWorldName);
    return world;
}

}  // namespace game
