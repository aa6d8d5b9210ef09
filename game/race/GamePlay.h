#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/Singleton.h"
#include "game/progression/CarData.h"
#include "game/race/BonusActivity.h"
#include "game/race/PlayerMovement.h"

namespace game {

class FollowPlayer;
class SpawnManager;

// The race controller: one run from "go" to the results, its state, the race clock of the timed
// modes, the car's health, the nitro and slow-motion meters, the run's coins and near misses,
// the player car object and the world environment the run takes place in.
//
// Every time-based quantity here runs on the master time source: it stands still while the game
// is paused and is not slowed by the engine's slow motion.
class GamePlay : public Singleton<GamePlay> {
public:
    enum class GameplayStates : int32_t {
        Start = 0,
        Paused = 1,
        Racing = 2,
        GameOver = 3,
        ReadyToRace = 4,
        Offgame = 5,
    };

    static constexpr float READY_GO_DELAY = 0.1f;        // s of engine time from "GO!" to the race clock
    // The ready-go routine counts "3", "2", "1" on the in-race display before "GO!"; the car
    // stands at the line meanwhile and the count stands still while the game is paused.
    static constexpr int32_t COUNTDOWN_FROM = 3;
    static constexpr float COUNTDOWN_STEP = 1.0f;        // s of master time per number
    static constexpr float FREEZE_TIME = 1.5f;           // s the clock stands still after a start
    static constexpr float ENDING_TIME_WARNING = 5.0f;   // s left when the warning sound plays
    static constexpr int32_t MAX_HEALTH = 3;
    static constexpr int32_t MAX_RESURRECTIONS = 5;      // per run
    static constexpr float ENDLESS_RACE_TIME = 10000.0f; // s, modes without a time limit
    static constexpr float TIME_TRIAL_TIME = 70.0f;      // s
    // A bet's distance is in metres, as its checkpoint is; its race may take a second per metre
    // (3.6 km/h on average), so that a race in which a car has stopped for good still ends.
    static constexpr float MULTI_SECONDS_PER_METRE = 1.0f;
    // Checkpoints double the time left, which in the endless modes would overflow a float after
    // an hour or so of racing (and print as garbage); the clock stops growing at ten million
    // seconds, beyond any bet's race time.
    static constexpr float MAX_GAMEPLAY_TIME = 1.0e7f;  // s
    static constexpr float CHECKPOINT_LOOKAHEAD = 120.0f;  // m

    // Its own creation step, without the singleton registration: found by the scene search.
    void Awake() override;
    void Start() override;
    void Update() override;

    // Properties.
    GameplayStates GameState() const { return gameState; }
    float CollisionProtectionTime() const { return collisionProtectTime; }
    int32_t nearMissCount() const { return _nearMissCount; }
    int32_t CheckpointCounter() const { return checkpointCounter; }
    float NitroRatio() const { return _nitroRatio; }
    // Clamped to -0.1..1; fills the nitro bar; keeps the car's nitro off unless the button is held
    // with fuel left.
    void SetNitroRatio(float value);
    float SlowmoRatio() const { return _slowmoRatio; }
    // Clamped to -0.1..1; fills the slow-motion bar; below 0.1 slow motion goes off.
    void SetSlowmoRatio(float value);
    int32_t CarHealth() const { return _carHealth; }
    // Never below 0; 0 ends the run.
    void SetCarHealth(int32_t value);
    int32_t CoinsCollected() const { return coinsForSession; }
    void SetCoinsCollected(int32_t value);
    float GamePlayTime() const { return _gamePlayTime; }
    void SetGamePlayTime(float value);
    bool NitroButtonPressed() const { return _nitroPressed; }
    void SetNitroButtonPressed(bool value);
    bool slowmoed() const { return _slowmoed; }
    void Setslowmoed(bool value);

    // States.
    void ChangeState(GameplayStates newState);
    void SwitchToStart();
    void SwitchToPaused();
    void SwitchToRacing();
    void SwitchToGameOver();
    void SwitchToReadyToRace();
    void SwitchToOffgame();
    void ResumeGameplay();

    // The run.
    void LoadNewLevel(bool preload);
    void InitializeGameplay();
    void StartReadyGoSequence();
    void RaceStarted();
    void CreatePlayerCar();
    void CreatePlayerCarByRef(engine::GameObject* car);
    void OnChangeCarEvent(const engine::Vector3& position);
    void ChangePlayerCar(engine::GameObject* newCar, const engine::Vector3& position);
    void BackToDefaultCar();
    void ReactivatePlayer();
    void ResetEnvironment();
    void RefillHealth() { SetCarHealth(MAX_HEALTH); }
    void FinishGame();
    void RessurectingPlayerNow(float extraTime);
    void ActivateNitroBooster();
    void ExtendGameplay();
    void EndExtendGameplay();
    void NitroEndCloseToGameOver();
    void OnInitGameplayTime();
    void OnResetGameplayTime();
    void OnUpdateGameplayTime(bool justStarted);
    void ResetRunParameter();
    void UpdateNearMiss(int32_t n) { _nearMissCount += n; }
    bool CheckpointCheck() const;
    // The ready-go countdown is on: the car is held at the line.
    bool CountingDown() const { return countdown > 0; }
    bool IsInWrongDirection(int lane) const;

    // Messages.
    void OnGameover();
    // Only coins count, and not once the car is dead.
    void OnBonusCollected(const BonusActivity::BonusData& bonus);

    // Fields, set in the scene or kept for the run.
    engine::Handle<engine::GameObject> car1;  // the default car
    std::vector<CarData> playerCars;          // the catalogue the garage and the profile read
    engine::Handle<engine::GameObject> EnvironmentSceneGo;
    engine::Handle<SpawnManager> spawnManager;
    GameplayStates gameState = GameplayStates::Start;
    engine::Handle<PlayerMovement> player;  // the current player car's controller
    float collisionProtectTime = 1.0f;      // s
    float _nitroRatio = -1.0f;
    float _slowmoRatio = -1.0f;
    float freezeGameplayTimeTimer = -1.0f;  // s; while 0 or more the race clock stands still
    bool wasGamePlayStarted = true;         // false: only a nitro burn keeps the clock running
    int32_t checkpointCounter = 0;
    bool endingTimePlayed = false;
    int32_t coinsForSession = 0;
    engine::Handle<engine::GameObject> carSelectedRef;  // the car selected for this run
    int32_t envLoadedId = -1;
    int32_t _nearMissCount = 0;
    float nitroDur = 0.2f;         // meter per second while nitro burns
    float nitroRefillDur = 0.04f;  // meter per second otherwise
    float slowmoDur = 0.2f;
    float slowmoRefillDur = 0.04f;
    engine::Handle<FollowPlayer> MainCamera;
    int32_t _carHealth = MAX_HEALTH;
    bool canRessurect = false;
    int32_t resurrectCount = 0;
    bool GamePlayStarted = false;  // the race clock runs: the run is live
    float _gamePlayTime = 100.0f;  // s left
    bool _nitroPressed = false;
    bool _slowmoed = false;
    int32_t countdown = 0;  // number the ready-go countdown shows; 0 when none

private:
    engine::Routine ReadyGoRoutine();
    void StopReadyGo();
    engine::Routine LoadLevelRoutine(bool preload, engine::Handle<engine::GameObject> leaving);
    engine::GameObject* SpawnCar(engine::GameObject* carTemplate);
    void StartClockAsExtension();
    void StartClockForRun();
    static void BroadcastToLevel(engine::GameObject* environment, engine::MessageId message);

    engine::RoutineHandle _readyGo;
};

}  // namespace game
