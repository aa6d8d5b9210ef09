/*
 * Controls a run from loading its world to its end. LoadNewLevel swaps the world and hands over to
 * the starter, which moves the states along, has the car replaced and starts the ready-go routine;
 * that routine ends in RaceStarted. Update then drains the clock, and FinishGame ends the run when
 * time or health is gone. GamePlayStarted says whether the clock runs, and wasGamePlayStarted
 * whether running out may end the run. Nitro and slow motion share one scheme: a bar that drains
 * in use, refills otherwise and switches its effect off when low.
 */
#include "game/foundation/GameMessages.h"
#include "game/race/GamePlay.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/foundation/ObjectsPool.h"
#include "game/foundation/TimeManager.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/UIManager.h"
#include "game/multi/MultiModeUI.h"
#include "game/multi/RivalCar.h"
#include "game/multi/TimeTrackMulti.h"
#include "game/multi/UIPlayerInfoMul.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/BonusActivity.h"
#include "game/race/Configurations.h"
#include "game/race/FollowPlayer.h"
#include "game/race/GameCore.h"
#include "game/race/GameInitializer.h"
#include "game/race/InGameUIPage.h"
#include "game/race/SpawnManager.h"
#include "game/replay/GhostCar.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/EndlessTrack.h"
#include "game/track/LevelManager.h"

namespace game {

TR_REGISTER_TYPE(GamePlay, MonoBehaviour) {
    GamePlay::DescribeSingleton(t);
    TR_FIELD(car1);
    TR_FIELD(playerCars);
    TR_FIELD(EnvironmentSceneGo);
    TR_FIELD(spawnManager);
    TR_STATE(gameState);
    TR_STATE(player);
    TR_FIELD(collisionProtectTime);
    TR_STATE(_nitroRatio);
    TR_STATE(_slowmoRatio);
    TR_STATE(freezeGameplayTimeTimer);
    TR_STATE(wasGamePlayStarted);
    TR_STATE(checkpointCounter);
    TR_STATE(endingTimePlayed);
    TR_STATE(coinsForSession);
    TR_STATE(carSelectedRef);
    TR_STATE(envLoadedId);
    TR_STATE(_nearMissCount);
    TR_FIELD(nitroDur);
    TR_FIELD(nitroRefillDur);
    TR_FIELD(slowmoDur);
    TR_FIELD(slowmoRefillDur);
    TR_FIELD(MainCamera);
    TR_STATE(_carHealth);
    TR_STATE(canRessurect);
    TR_STATE(resurrectCount);
    TR_STATE(GamePlayStarted);
    TR_STATE(_gamePlayTime);
    TR_STATE(_nitroPressed);
    TR_STATE(_slowmoed);
    TR_STATE(countdown);
    t.Handler<&GamePlay::OnGameover>(msg::OnGameover);
    t.Handler<&GamePlay::OnBonusCollected>(msg::OnBonusCollected);
}

namespace {

// Returns the first match in scene and root order, or null when there is none or no runtime
// exists. Library scenes and scenes not loaded are passed over.
template <typename T>
T* FirstInLoadedScenes() {
    if (!Runtime::Exists()) return nullptr;
    for (const auto& scene : Runtime::Current().Scenes()) {
        if (scene->isLibrary() || !scene->isLoaded()) continue;
        for (GameObject* root : scene->RootObjects()) {
            // An object marked for destruction is still listed among the roots, and must not be
            // handed out.
            if (root->IsDestroyPending()) continue;
            if (T* found = root->GetComponentInChildren<T>()) return found;
        }
    }
    return nullptr;
}

InGameUIPage* InRaceDisplay() {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->inGamePage.Get() : nullptr;
}

// Used when a car is swapped to tell a car on the road from one waiting behind the front end.
bool InRaceDisplayActive() {
    InGameUIPage* page = InRaceDisplay();
    return page && page->gameObject()->activeInHierarchy();
}

GameMode CurrentMode() {
    GameCore* core = GameCore::Instance();
    return core ? core->gameMode : GameMode::Single;
}

SoundManager* GamePlaySound() { return SoundManager::Instance(); }

GameObject* LevelRoot() {
    LevelManager* level = LevelManager::Instance();
    return level ? level->gameObject() : nullptr;
}

// The starter that asked for the world; it is active while its run is being set up.
GameInitializer* RaceStarter() {
    UIManager* ui = UIManager::Instance();
    // The scene search is only the fallback for when the screens hold no starter.
    if (GameInitializer* starter = ui ? ui->gameInitializer.Get() : nullptr) return starter;
    return FirstInLoadedScenes<GameInitializer>();
}

// Without a master clock this gives 0, so the run clock and bars stand still and the countdown
// does not advance.
float MasterDeltaTime() {
    TimeSource* master = TimeManager::Master();
    return master ? master->DeltaTime() : 0.0f;
}

}  // namespace

void GamePlay::Awake() {
    if (PlayerMovement* first = FirstInLoadedScenes<PlayerMovement>()) player = first;

    // The profile walks the same car list as the garage; cars it has not read yet are read now.
    std::vector<PlayerDataPersistant::CatalogueCar> catalogue;
    catalogue.reserve(playerCars.size());
    for (const CarData& car : playerCars) {
        // The factory settings are read from the car's controller, so the price alone is not
        // enough for a catalogue entry.
        const PlayerMovement* controller = car.car.Get();
        if (!controller) {
            // Without its controller the entry names no car; it would read as the first one.
            Log::Warning("GamePlay: the car '" + car._name + "' of playerCars has no PlayerMovement and is left out");
            continue;
        }
        PlayerDataPersistant::CatalogueCar entry;
        entry.factory = controller->customizationData;
        entry.cost = car.cost;
        catalogue.push_back(std::move(entry));
    }
    // With no usable car the profile is neither given a catalogue nor loaded here.
    if (catalogue.empty()) return;
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    // The catalogue goes in before Load, because loading reads the cars it lists.
    profile.SetCarCatalogue(std::move(catalogue));
    profile.Load();
}

void GamePlay::Start() {
    // Shaders are compiled up front by the renderer itself, so there is nothing to warm here.

    // A run replaces the car in place and takes over its lane and start, so there must be one:
    // without a car in the scene the default car is made and parked until the first run.
    if (!player && car1) {
        CreatePlayerCar();
        if (PlayerMovement* car = player.Get()) car->gameObject()->SetActive(false);
    }
}

// The clock comes first, then the two bars. The bars move whether or not the run clock is going,
// so they also refill between runs.
void GamePlay::Update() {
    const float dt = MasterDeltaTime();
    PlayerMovement* car = player.Get();

    if (GamePlayStarted && car && !car->PlayerIsDead()) {
        // Time is charged only once the freeze timer has dropped below zero. The timer is lowered
        // at the end of this block, so the frame in which it runs out is still free.
        if (freezeGameplayTimeTimer < 0.0f) SetGamePlayTime(std::max(0.0f, _gamePlayTime - dt));
        if (_gamePlayTime < ENDING_TIME_WARNING && !endingTimePlayed) {
            // Set before the sound and subtitle so that the warning comes once; restarting the
            // clock or reviving the car arms it again.
            endingTimePlayed = true;
            if (SoundManager* sound = GamePlaySound()) sound->PlayEndingTimeSound();
            if (InGameUIPage* page = InRaceDisplay()) page->ShowSubtitle(InGameUIPage::ENDING_TIME_SUBTITLE);
        }
        // While nitro burns the run goes on past zero time.
        if (_gamePlayTime <= 0.0f && wasGamePlayStarted && !car->NitroActive()) FinishGame();
        if (freezeGameplayTimeTimer >= 0.0f) freezeGameplayTimeTimer -= dt;
    }

    // nitroDur and nitroRefillDur act as rates per second, not as lengths of time: at 0.2 a full
    // bar lasts 5 s.
    if (_nitroPressed) {
        // Once the bar is below zero it stays there while the button is held; refilling starts on
        // release.
        if (_nitroRatio >= 0.0f) {
            SetNitroRatio(_nitroRatio - dt * nitroDur);
            // The car is looked up again because finishing the run above sends messages that may
            // have changed it.
            if (PlayerMovement* current = player.Get()) current->nitroRatio = _nitroRatio;
        }
    } else {
        SetNitroRatio(_nitroRatio + dt * nitroRefillDur);
    }

    if (_slowmoed) {
        // The drain works like nitro's, but SetSlowmoRatio ends slow motion below 0.1, so the bar
        // is not used up completely.
        if (_slowmoRatio >= 0.0f) SetSlowmoRatio(_slowmoRatio - dt * slowmoDur);
    } else {
        SetSlowmoRatio(_slowmoRatio + dt * slowmoRefillDur);
    }
}

void GamePlay::SetNitroRatio(float value) {
    // The floor lies below zero so that an empty bar fails the test for zero or more. Callers pass
    // -1 to empty it: that is stored as -0.1, shown as 0, and nitro goes off.
    _nitroRatio = std::clamp(value, -0.1f, 1.0f);
    if (InGameUIPage* page = InRaceDisplay())
        if (Image* bar = page->nitroBarIndicator.Get()) bar->SetFillAmount(std::clamp(_nitroRatio, 0.0f, 1.0f));
    // The car is told to stop nitro on each update where the button is up or the bar is empty, not
    // just at the change.
    if (!(_nitroRatio >= 0.0f && _nitroPressed))
        if (PlayerMovement* car = player.Get()) car->OnNitroActive(false);
}

void GamePlay::SetSlowmoRatio(float value) {
    _slowmoRatio = std::clamp(value, -0.1f, 1.0f);
    if (InGameUIPage* page = InRaceDisplay())
        if (Image* bar = page->slowmoBar.Get()) bar->SetFillAmount(std::clamp(_slowmoRatio, 0.0f, 1.0f));
    // Slow motion is also cut off when a refill starts from an empty bar, until it has climbed
    // back to 0.1.
    if (_slowmoRatio < 0.1f) Setslowmoed(false);
}

void GamePlay::SetCarHealth(int32_t value) {
    _carHealth = std::max(value, 0);
    // Reaching zero ends the run at once, from inside the setter.
    if (_carHealth == 0) FinishGame();
}

void GamePlay::SetCoinsCollected(int32_t value) {
    coinsForSession = value;
    if (InGameUIPage* page = InRaceDisplay()) page->UpdateIngameCoinsText();
}

// Every change to the remaining time passes through here, which keeps it from going negative or
// above the maximum.
void GamePlay::SetGamePlayTime(float value) { _gamePlayTime = std::clamp(value, 0.0f, MAX_GAMEPLAY_TIME); }

void GamePlay::SetNitroButtonPressed(bool value) {
    // Nitro starts only on the press itself and with more than 0.1 in the bar. The old button
    // state is needed for that, so the new one is stored afterwards.
    if (value && !_nitroPressed && _nitroRatio > 0.1f) ActivateNitroBooster();
    _nitroPressed = value;
}

// The camera hears only of real changes, so repeated calls with false from a low bar do not
// disturb it.
void GamePlay::Setslowmoed(bool value) {
    FollowPlayer* camera = MainCamera.Get();
    if (value && !_slowmoed && _slowmoRatio > 0.0f) {
        if (camera) camera->OnSlowMoActive(true);
    } else if (!value && _slowmoed) {
        if (camera) camera->OnSlowMoActive(false);
    }
    _slowmoed = value;
}

// Asking for the current state does nothing, so its entry actions are not repeated. Leaving Paused
// resumes the clock before the new state is entered. Each SwitchTo method stores gameState itself,
// since some still need the old value.
void GamePlay::ChangeState(GameplayStates newState) {
    if (newState == gameState) return;
    if (gameState == GameplayStates::Paused) ResumeGameplay();
    switch (newState) {
        case GameplayStates::Start: SwitchToStart(); break;
        case GameplayStates::Paused: SwitchToPaused(); break;
        case GameplayStates::Racing: SwitchToRacing(); break;
        case GameplayStates::GameOver: SwitchToGameOver(); break;
        case GameplayStates::ReadyToRace: SwitchToReadyToRace(); break;
        case GameplayStates::Offgame: SwitchToOffgame(); break;
    }
}

// The environment is reached separately from the level root; either may be missing.
void GamePlay::BroadcastToLevel(GameObject* environment, MessageId message) {
    if (GameObject* root = LevelRoot()) root->BroadcastMessage(message);
    if (environment) environment->BroadcastMessage(message);
}

void GamePlay::SwitchToStart() {
    // OnGameover goes out first so that listeners close the previous run before OnStartGame opens
    // the next. The car is switched on in between.
    BroadcastToLevel(EnvironmentSceneGo.Get(), msg::OnGameover);
    if (PlayerMovement* car = player.Get()) car->gameObject()->SetActive(true);
    BroadcastToLevel(EnvironmentSceneGo.Get(), msg::OnStartGame);
    // Fetched again, since a broadcast handler may have replaced the car.
    if (PlayerMovement* car = player.Get()) {
        car->ShiftPlayerForward();
        car->OnStartPlayerRun();
    }
    gameState = GameplayStates::Start;
    GhostCar::SpawnForRace();
}

// Only records the state; the clock is not stopped here, although ChangeState resumes a stopped
// one on leaving.
void GamePlay::SwitchToPaused() { gameState = GameplayStates::Paused; }

void GamePlay::SwitchToRacing() { gameState = GameplayStates::Racing; }

void GamePlay::SwitchToGameOver() {
    // Only a run in progress is announced as over. The test reads the old state, so the new one is
    // stored after it.
    if (gameState == GameplayStates::Racing) BroadcastToLevel(EnvironmentSceneGo.Get(), msg::OnGameover);
    gameState = GameplayStates::GameOver;
}

void GamePlay::SwitchToReadyToRace() { gameState = GameplayStates::ReadyToRace; }

void GamePlay::SwitchToOffgame() {
    // First of all, or a pending countdown would still start a race behind the front end.
    StopReadyGo();
    if (SoundManager* sound = GamePlaySound()) {
        sound->ResetIngameMusic();
        sound->PlayOffGameMusic();
    }
    BroadcastToLevel(EnvironmentSceneGo.Get(), msg::OnGameover);
    if (PlayerMovement* car = player.Get()) car->gameObject()->SetActive(false);
    gameState = GameplayStates::Offgame;
}

void GamePlay::ResumeGameplay() {
    TimeSource* master = TimeManager::Master();
    // A clock that is already running is left alone.
    if (master && master->IsPaused()) master->Resume();
}

// Loads the world the core names. A preload takes a world already in the scene and prepares a car,
// while a normal load creates the world and goes on to start the run.
void GamePlay::LoadNewLevel(bool preload) {
    GameCore* core = GameCore::Instance();
    const int32_t previous = envLoadedId;
    envLoadedId = core ? core->CurrentWorld() : 0;

    // The same world again needs no loading. LevelLoaded then runs before this method returns.
    if (previous == envLoadedId && !preload) {
        if (GameInitializer* starter = RaceStarter()) starter->LevelLoaded();
        return;
    }

    Handle<GameObject> leaving;
    if (GameObject* environment = EnvironmentSceneGo.Get()) {
        // Pooled objects and track pieces are cleared while the old environment still exists.
        if (ObjectsPool* pools = ObjectsPool::Instance()) pools->DestroyPoolElements();
        if (core && !core->previousWorldName.empty())
            if (GameObject* oldWorld = GameObject::Find(core->previousWorldName))
                if (auto* track = oldWorld->GetComponent<EndlessTrack>()) track->DestroyAllFromScene();
        // Destroying is not immediate. The handle stays set until the object has really gone,
        // which the routine waits for.
        leaving = environment;
        Object::Destroy(environment);
        EnvironmentSceneGo.Reset();
    }
    StartCoroutine(LoadLevelRoutine(preload, leaving));
}

Routine GamePlay::LoadLevelRoutine(bool preload, Handle<GameObject> leaving) {
    if (!preload) {
        // The new world is made once the old environment and everything on it has gone.
        co_await NextFrame();
        if (leaving) co_await WaitUntil([leaving] { return !leaving; });
        // Creating the world only now keeps the old and new environments from standing in the
        // scene together.
        if (GameCore* core = GameCore::Instance()) core->CreateWorld(envLoadedId);
    }
    co_await WaitForEndOfFrame();
    // CreateWorld gives this name, so world 2 is found as THISISWORLD2. A preload creates nothing
    // and depends on an object of that name being there.
    EnvironmentSceneGo = GameObject::Find(std::string(GameCore::GAME_WORLD_PREFIX) + std::to_string(envLoadedId));
    // The pools are filled again only once the new world can be found, and before a run or a car
    // needs them.
    if (ObjectsPool* pools = ObjectsPool::Instance()) pools->AddNewItems();
    if (!preload) {
        if (GameInitializer* starter = RaceStarter()) starter->LevelLoaded();
    } else {
        InitializeGameplay();
    }
}

void GamePlay::InitializeGameplay() {
    CreatePlayerCar();
    // Set directly, not through ChangeState, so the music change, the OnGameover broadcast and the
    // hiding of the car do not happen.
    gameState = GameplayStates::Offgame;
    SetNitroRatio(-1.0f);
    SetSlowmoRatio(-1.0f);
    checkpointCounter = 0;
}

void GamePlay::StartReadyGoSequence() {
    // Ends a sequence still under way, so that two routines never lower the same countdown.
    StopReadyGo();
    countdown = COUNTDOWN_FROM;
    if (InGameUIPage* page = InRaceDisplay()) page->ShowCountdown(countdown);
    _readyGo = StartCoroutine(ReadyGoRoutine());
}

void GamePlay::StopReadyGo() {
    if (_readyGo.Valid()) StopCoroutine(_readyGo);
    _readyGo = {};
    // The display gets -1 only while a number is still being counted.
    if (countdown > 0)
        if (InGameUIPage* page = InRaceDisplay()) page->ShowCountdown(-1);
    countdown = 0;
}

Routine GamePlay::ReadyGoRoutine() {
    if (SoundManager* sound = GamePlaySound())
        if (!sound->IsInGameMusicPlaying()) sound->PlayInGameMusic();
    while (countdown > 0) {
        float left = COUNTDOWN_STEP;
        // Each step is measured on the master clock and starts afresh, so a long frame's excess is
        // not carried into the next number. From 3, the display receives 3, 2, 1 and 0.
        while (left > 0.0f) {
            co_await NextFrame();
            left -= MasterDeltaTime();
        }
        --countdown;
        if (InGameUIPage* page = InRaceDisplay()) page->ShowCountdown(countdown);
    }
    // The first traffic is placed at "GO!", so that it lies where it always has when the car sets off.
    if (SpawnManager* spawner = spawnManager.Get()) spawner->SpawnTrafficRandomly(0.0f, 4, 72.0f);
    co_await WaitForSeconds(READY_GO_DELAY);
    // Cleared before the race starts, so that a StopReadyGo called from there does not stop the
    // routine it runs in.
    _readyGo = {};
    RaceStarted();
}

void GamePlay::RaceStarted() {
    if (PlayerMovement* car = player.Get()) car->RaceStarted();
    if (InGameUIPage* page = InRaceDisplay())
        if (Button* pause = page->pauseButton.Get()) pause->SetInteractable(true);
    // Both bars start empty and fill during the race.
    SetNitroRatio(-1.0f);
    SetSlowmoRatio(-1.0f);
    // Zeroed before the clock restarts, because StartClockForRun adds one: the race begins with
    // the counter at 1.
    checkpointCounter = 0;
    freezeGameplayTimeTimer = FREEZE_TIME;
    // The clock was already started when play was pressed; setting it again gives back whatever
    // loading and the countdown used up.
    OnResetGameplayTime();
    SpawnManager* spawner = spawnManager.Get();
    if (!spawner) return;
    if (CurrentMode() == GameMode::Multi) {
        // Both clocks start at "GO!": the rival's when it is placed, the player's here.
        if (PlayerMovement* car = player.Get())
            if (TimeTrackMulti* clock = car->GetComponent<TimeTrackMulti>()) clock->Restart();
        MultiModeUI* multi = MultiModeUI::Current();
        GameObject* rivalModel = multi ? multi->dummyPreview.Get() : nullptr;
        Sprite* avatar = nullptr;
        if (UIPlayerInfoMul* panel = multi ? multi->player2.Get() : nullptr)
            if (Image* picture = panel->playerImg.Get()) avatar = picture->sprite.Get();
        // Either argument may be null when the multiplayer screen or its picture is missing.
        spawner->ActivateMulCar(rivalModel, avatar);
    }
    spawner->RaceStarted();
}

// Makes a car under the level root, so that level broadcasts can reach it. Gives null without a
// template or a runtime.
GameObject* GamePlay::SpawnCar(GameObject* carTemplate) {
    if (!carTemplate || !Runtime::Exists()) return nullptr;
    GameObject* root = LevelRoot();
    GameObject* copy = Runtime::Current().Instantiate(*carTemplate, root ? root->transform() : nullptr);
    // ActivatePlayer may have tagged the template as the player. Untagging the copy keeps
    // ChangePlayerCar from finding the new car when it searches for the old one.
    copy->SetTag("Untagged");
    return copy;
}

// A zero position means that the new car takes over the old car's place.
void GamePlay::CreatePlayerCar() { ChangePlayerCar(SpawnCar(car1.Get()), Vector3::zero()); }

void GamePlay::CreatePlayerCarByRef(GameObject* car) {
    // Remembered so that later swaps during the run can make the same car again.
    carSelectedRef = car;
    ChangePlayerCar(SpawnCar(car), Vector3::zero());
}

void GamePlay::OnChangeCarEvent(const Vector3& position) {
    ChangePlayerCar(SpawnCar(carSelectedRef.Get()), position);
}

// Puts newCar in place of the current player car and carries over its lane, start distance, top
// speed and motion. A null car changes nothing. The old car's state is read first, then it is
// hidden, and it is destroyed only after its position has been used.
void GamePlay::ChangePlayerCar(GameObject* newCar, const Vector3& position) {
    if (!newCar) return;
    PlayerMovement* oldController = player.Get();
    GameObject* oldCar = GameObject::FindWithTag(GameCore::PLAYER);
    // A parked car is inactive and hidden from the tag search; it must not outlive its
    // replacement.
    if (!oldCar && oldController && oldController->gameObject() != newCar &&
        oldController->gameObject()->CompareTag(GameCore::PLAYER))
        oldCar = oldController->gameObject();

    // Read before the old car is switched off, since that may change its state.
    const bool wasDead = oldController && oldController->isDead;
    const bool wasInNitro = oldController && oldController->nitroActive;
    const bool wasStopping = oldController && oldController->PlayerIsStopping();
    Vector3 oldVelocity = Vector3::zero();
    if (oldController)
        if (Rigidbody* body = oldController->PlayerRigidbody()) oldVelocity = body->velocity();

    if (oldCar) {
        // Hidden and untagged before the new car takes the tag, so the player tag does not belong
        // to both.
        oldCar->SetActive(false);
        oldCar->SetTag("Untagged");
    }
    newCar->SetTag(std::string(GameCore::PLAYER));
    newCar->SetName(std::string(GameCore::PLAYER));
    newCar->SetActive(true);
    player = newCar->GetComponent<PlayerMovement>();
    PlayerMovement* car = player.Get();

    const bool displayActive = InRaceDisplayActive();
    Vector3 velocity = Vector3::zero();
    // Zero serves as the mark for no position, so a swap exactly at the origin cannot be asked
    // for. A given position keeps the old velocity.
    if (position != Vector3::zero()) {
        newCar->transform()->SetPosition(position);
        velocity = oldVelocity;
    } else {
        if (oldCar) newCar->transform()->SetPosition(oldCar->transform()->position());
        // A live car on the road sets off at 60 units per second. A dead or stopping car, or one
        // behind the front end, starts at rest.
        if (!wasDead && !wasStopping && displayActive) velocity = Vector3::forward() * 60.0f;
    }

    if (car) {
        // Without an old controller the new car is reset to its own values.
        if (oldController)
            car->Reset(oldController->maxSpeed, velocity, oldController->startDistance, oldController->currentLane);
        else
            car->Reset(car->maxSpeed, velocity, car->startDistance, car->currentLane);
    }

    if (oldCar) Object::Destroy(oldCar);

    if (GameCore* core = GameCore::Instance()) {
        if (GameObject* world = GameObject::Find(core->TrackObjectName())) {
            if (auto* track = world->GetComponent<EndlessTrack>()) {
                EndlessPlayer* runner = newCar->GetComponent<EndlessPlayer>();
                // The track must follow the new car's runner, because the old one is about to go.
                // A car without the component leaves the track with none.
                track->controller = runner;
                if (runner && displayActive) runner->StartRunning(track->FirstBranch());
            }
        }
    }

    if (GameObject* root = LevelRoot()) root->BroadcastMessage(msg::OnChangePlayerCar);

    if (!car) return;
    // With the clock running, the swap shows its effect and nitro carries on. Otherwise the dead
    // or stopping state is handed to the new car, so that a swap cannot undo a crash or the end of
    // the run.
    if (GamePlayStarted) {
        newCar->SendMessage(msg::OnChangePlayerEffect, {}, SendMessageOptions::DontRequireReceiver);
        if (wasInNitro) car->SetStateInNitro(true);
    } else {
        if (wasDead) car->SetPlayerIsDead(true);
        if (wasStopping) {
            car->SetPlayerIsStopping(true);
            // Only the forward part of the old velocity is kept as the speed to slow down from.
            car->SetPlayerOldSpeed(oldVelocity.z);
        }
        if (_gamePlayTime <= 0.0f && position == Vector3::zero() && displayActive) car->ResumeInStoppingState();
    }
}

void GamePlay::BackToDefaultCar() {
    if (SoundManager* sound = GamePlaySound()) sound->PlayGeneralGameSound(SoundManager::GeneralGameSounds::BackFromBoost);
    // Recreates the car last chosen through CreatePlayerCarByRef where the current one stands.
    OnChangeCarEvent(Vector3::zero());
    PlayerMovement* car = player.Get();
    if (!car) return;
    if (_gamePlayTime > 0.0f) {
        // With time left the new car gets collision protection, as it appears in the middle of
        // traffic.
        car->gameObject()->SendMessage(msg::OnCollisionProtectionActivation, MessageArg(true));
    } else {
        Transform* t = car->transform();
        Vector3 p = t->position();
        // With no time left the car is only put back on the ground, at height 0.
        t->SetPosition(Vector3(p.x, 0.0f, p.z));
    }
}

void GamePlay::ReactivatePlayer() {
    if (PlayerMovement* car = player.Get()) car->gameObject()->SetActive(true);
}

void GamePlay::ResetEnvironment() {
    BroadcastToLevel(EnvironmentSceneGo.Get(), msg::OnGameover);
    if (PlayerMovement* car = player.Get()) car->gameObject()->SetActive(false);
}

void GamePlay::FinishGame() {
    // Cleared before any message goes out, so that Update does not finish the same run again on
    // the next frame.
    GamePlayStarted = false;
    if (PlayerMovement* car = player.Get()) car->gameObject()->SendMessage(msg::OnTimeEnded);

    const GameMode mode = CurrentMode();
    // Decided before the display's GameOver, because the results page reads it to choose between
    // the offer and the results.
    canRessurect = (mode == GameMode::Single || mode == GameMode::Double) && resurrectCount < MAX_RESURRECTIONS;

    if (mode != GameMode::Multi) {
        if (InGameUIPage* page = InRaceDisplay()) page->GameOver();
        return;
    }

    MultiModeUI* multi = MultiModeUI::Current();
    float playerTime = 0.0f;
    if (PlayerMovement* car = player.Get())
        if (TimeTrackMulti* clock = car->GetComponent<TimeTrackMulti>()) playerTime = clock->Seconds();
    if (UIPlayerInfoMul* panel = multi ? multi->player1.Get() : nullptr) panel->SettimeReached(playerTime);

    // A rival that has not arrived is credited with a slower time than the player's.
    RivalCar* rival = FirstInLoadedScenes<RivalCar>();
    // If the player needed 50 s, a rival still on the road is given about 55 s, so the player
    // wins.
    const float rivalTime = rival && rival->reached ? rival->timeSpent : playerTime * 1.1f;
    if (UIPlayerInfoMul* panel = multi ? multi->player2.Get() : nullptr) panel->SettimeReached(rivalTime);
    // The rival goes back through the pools only after its time has been read.
    if (rival)
        if (ObjectsPool* pools = ObjectsPool::Instance())
            pools->NotifyDestroyingParent(rival->gameObject(), ObjectsPool::ObjectType::MultModeCar);

    if (UIManager* ui = UIManager::Instance()) {
        ui->ShowGameOverMulti();
        ui->QuitGame();
    }
}

// Continues the same run: distance, coins and near misses are kept. The count raised here is what
// FinishGame compares with the limit.
void GamePlay::RessurectingPlayerNow(float extraTime) {
    ++resurrectCount;
    SetGamePlayTime(std::max(0.0f, _gamePlayTime + extraTime));
    // Below zero means no free time, so the clock runs again immediately.
    freezeGameplayTimeTimer = -1.0f;
    endingTimePlayed = false;
    GamePlayStarted = true;
    if (PlayerMovement* car = player.Get()) car->gameObject()->SendMessage(msg::OnStartRunning);
    if (GameObject* root = LevelRoot()) root->BroadcastMessage(msg::PlayerIsResurrected);
    if (PlayerMovement* car = player.Get()) car->SetKeepSpeedTimer(2.0f);
}

// Lets the clock flag run beyond the end of a run. With wasGamePlayStarted false, Update does not
// finish the run again at zero time, and EndExtendGameplay knows that it may stop the clock. A
// clock already running is left as it is.
void GamePlay::StartClockAsExtension() {
    if (GamePlayStarted) return;
    GamePlayStarted = true;
    wasGamePlayStarted = false;
}

void GamePlay::ActivateNitroBooster() {
    if (SoundManager* sound = GamePlaySound()) sound->Click();
    // Comes before the car's nitro so that a burn begun after time ran out still counts as play.
    StartClockAsExtension();
    if (PlayerMovement* car = player.Get()) car->OnNitroActive(true);
}

void GamePlay::ExtendGameplay() { StartClockAsExtension(); }

void GamePlay::EndExtendGameplay() {
    // An extension during a normal run was no extension at all, so the clock keeps going.
    if (!wasGamePlayStarted) GamePlayStarted = false;
}

void GamePlay::NitroEndCloseToGameOver() {
    SetNitroRatio(-1.0f);
    SetSlowmoRatio(-1.0f);
}

// Resets health, session coins and continues without touching the remaining time. A car that has
// driven no distance marks a new run.
void GamePlay::OnInitGameplayTime() {
    resurrectCount = 0;
    canRessurect = true;
    SetCarHealth(MAX_HEALTH);
    SetCoinsCollected(0);
    PlayerMovement* car = player.Get();
    const bool freshRun = car && car->distance == 0.0f;
    if (freshRun) {
        checkpointCounter = 0;
        if (InGameUIPage* page = InRaceDisplay()) page->interfaceDistance = 0;
    }
    freezeGameplayTimeTimer = FREEZE_TIME;
    endingTimePlayed = false;
    // Together with the zeroing above, a fresh run leaves the counter at 1.
    if (freshRun) ++checkpointCounter;
}

// Shared by each way of setting the clock for a run. It also counts a checkpoint, so callers
// wanting a fresh count must zero it first.
void GamePlay::StartClockForRun() {
    freezeGameplayTimeTimer = FREEZE_TIME;
    endingTimePlayed = false;
    GamePlayStarted = true;
    ++checkpointCounter;
    wasGamePlayStarted = true;
}

void GamePlay::OnResetGameplayTime() {
    float time = _gamePlayTime;
    switch (CurrentMode()) {
        case GameMode::Single:
        case GameMode::Double:
        case GameMode::FreeRide: time = ENDLESS_RACE_TIME; break;
        case GameMode::TimeTrial: time = TIME_TRIAL_TIME; break;
        case GameMode::Multi: {
            const auto& bets = Configurations::Instance().bets;
            const int32_t bet = MultiModeUI::multGameMode;
            // A bet index outside the list keeps the time already on the clock; otherwise the time
            // grows with the distance of the bet.
            if (bet >= 0 && static_cast<size_t>(bet) < bets.size())
                time = static_cast<float>(bets[static_cast<size_t>(bet)].distance) * MULTI_SECONDS_PER_METRE;
            break;
        }
    }
    SetGamePlayTime(std::max(0.0f, time));
    StartClockForRun();
}

void GamePlay::OnUpdateGameplayTime(bool justStarted) {
    // The remaining time is doubled, not extended by a fixed amount.
    if (!justStarted) SetGamePlayTime(std::max(0.0f, _gamePlayTime * 2.0f));
    StartClockForRun();
}

void GamePlay::ResetRunParameter() {
    // Near misses are cleared only here, so they survive a continue and reach the results.
    _nearMissCount = 0;
    OnResetGameplayTime();
}

// True while the next checkpoint is farther ahead than the lookahead: with a lookahead of 50 and
// the car at 100, it must lie beyond 150. Without a spawner or a car the answer is false.
bool GamePlay::CheckpointCheck() const {
    const SpawnManager* spawner = spawnManager.Get();
    const PlayerMovement* car = player.Get();
    if (!spawner || !car) return false;
    return spawner->NextCheckpointPosition() > car->transform()->position().z + CHECKPOINT_LOOKAHEAD;
}

// Lanes count from 0, so 3 and 4 are the two oncoming ones; in other modes no lane is wrong.
bool GamePlay::IsInWrongDirection(int lane) const { return CurrentMode() == GameMode::Double && lane > 2; }

// Answers the broadcast that closes a run: both effects stop, the clock halts and the low-time
// sound is silenced.
void GamePlay::OnGameover() {
    SetNitroRatio(-1.0f);
    SetSlowmoRatio(-1.0f);
    GamePlayStarted = false;
    if (SoundManager* sound = GamePlaySound()) sound->StopEndingTimeSound();
}

void GamePlay::OnBonusCollected(const BonusActivity::BonusData& bonus) {
    PlayerMovement* car = player.Get();
    // A dead car collects nothing, even if it rolls through a bonus.
    if (car && car->PlayerIsDead()) return;
    if (bonus.type != ObjectsPool::ObjectType::BonusCoin) return;
    // These coins count for the session only; the profile is paid from the results page.
    SetCoinsCollected(coinsForSession + bonus.coinsToGain);
    if (SoundManager* sound = GamePlaySound()) sound->PlayBonusCollected(bonus.type);
}

}  // namespace game
