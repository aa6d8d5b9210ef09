#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/Singleton.h"
#include "game/race/Configurations.h"
#include "game/race/GameMode.h"

namespace game {

class EndlessBlock;

// What the whole game agrees on: the mode, world and car of the run, the lane positions of the
// road, the naming of world objects, and the application's duties (frame rate, screen sleep,
// the profile around suspension).
class GameCore : public Singleton<GameCore> {
public:
    static constexpr std::string_view PLAYER = "Player";
    static constexpr std::string_view GAME_WORLD_PREFIX = "THISISWORLD";
    static constexpr float LANE_MULT = 9.0f;  // metres per lane unit
    static constexpr int LANE_COUNT = 5;

    // Traffic lane centres in lane units: i * 0.375 - 0.75.
    static std::array<float, LANE_COUNT> CalculateLanesNonPlayer();
    // Player car positions in lane units: i * 0.10714286 - 0.75 (a step of 0.75 / 7).
    static std::array<float, 15> CalculateLanes();

    // Filled before any use so that a lane read before the core exists is still right; the core
    // fills `lanes` again when it is created.
    static inline std::array<float, LANE_COUNT> lanes = CalculateLanesNonPlayer();
    static inline const std::array<float, 15> playerLanes = CalculateLanes();

    // Its own creation step, without the singleton registration: found by the scene search.
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    int CurrentWorld() const { return _currWorld; }
    void SetCurrentWorld(int world) { _currWorld = world; }
    // The current world's record; world 0 when the index names no world.
    Configurations::WorldInfo& CurrentWorldInfo() const;
    // "THISISWORLD" followed by the current world index.
    std::string TrackObjectName() const;
    // A copy of gameWorldPrefab named "THISISWORLD" + id; none without a prefab.
    engine::GameObject* CreateWorld(int id);

    engine::Handle<engine::GameObject> gameWorldPrefab;
    engine::Handle<EndlessBlock> defaultEndlessBlock;
    GameMode gameMode = GameMode::Single;
    int32_t _currWorld = 0;
    engine::Handle<engine::GameObject> selectedCar;
    std::string previousWorldName;
    float CurrScaleValue = 1.0f;  // uniform scale of every car model

private:
    engine::Routine RecheckDeviceMusic();
};

}  // namespace game
