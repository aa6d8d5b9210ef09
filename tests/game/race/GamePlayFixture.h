#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/foundation/ObjectsPool.h"
#include "game/foundation/TimeManager.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/UIManager.h"
#include "game/multi/MultiModeUI.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/FollowPlayer.h"
#include "game/race/GameCore.h"
#include "game/race/GameInitializer.h"
#include "game/race/GamePlay.h"
#include "game/race/InGameUIPage.h"
#include "game/race/PlayerMovement.h"
#include "game/race/SpawnManager.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/LevelManager.h"
#include "support/HeadlessFixture.h"

namespace gameplay_test {

// Records the run messages that reach its object, in order.
class MessageProbe : public engine::MonoBehaviour {
public:
    void OnGameover() { heard.push_back("OnGameover:" + name()); }
    void OnStartGame() { heard.push_back("OnStartGame:" + name()); }
    void OnChangePlayerCar() { heard.push_back("OnChangePlayerCar:" + name()); }
    void PlayerIsResurrected() { heard.push_back("PlayerIsResurrected:" + name()); }
    static inline std::vector<std::string> heard;
};

// The race scene in small: time, game core, the level root with the race controller, the sound
// manager and the spawner below it, the screen manager with its in-race display and race starter,
// the chase camera, and a car template with body, collider and runner.
class GamePlayTest : public testsupport::HeadlessTest {
protected:
    GamePlayTest();
    ~GamePlayTest() override;

    // Builds the scene; the race controller's default car is made and parked at its start.
    void Build(game::GameMode mode = game::GameMode::Single);
    engine::GameObject* MakeCarTemplate(const std::string& name);
    // Shows the in-race display and gives the run a car (as a run start does, without the world).
    void StartRun();
    game::TimeSource* Master() const { return game::TimeManager::Instance()->MasterSource(); }
    game::PlayerMovement* Car() const { return gamePlay->player.Get(); }
    // The race clock with the freeze elapsed.
    void Unfreeze() { gamePlay->freezeGameplayTimeTimer = -1.0f; }

    std::unique_ptr<engine::PhysicsWorld> physics;
    game::GameCore* core = nullptr;
    engine::GameObject* level = nullptr;
    game::GamePlay* gamePlay = nullptr;
    game::SoundManager* sound = nullptr;
    game::SpawnManager* spawner = nullptr;
    game::UIManager* ui = nullptr;
    game::InGameUIPage* page = nullptr;
    game::GameInitializer* starter = nullptr;
    game::FollowPlayer* camera = nullptr;
    engine::Button* sloMoButton = nullptr;
    engine::GameObject* carTemplate = nullptr;
    engine::GameObject* selectedTemplate = nullptr;

private:
    std::vector<std::unique_ptr<engine::AudioClip>> _clips;
};

}  // namespace gameplay_test
