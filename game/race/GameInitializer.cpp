/*
 * Starts a run each time its object is enabled. OnClickedPlay readies the race controller and asks
 * for the world; once the world stands, LevelLoaded steps the controller through its states, puts
 * the selected car in and ends in GoNow, which begins the countdown. When the world is unchanged,
 * LoadNewLevel calls LevelLoaded directly, so the whole chain, including switching the object off,
 * runs inside OnEnable.
 */
#include "game/foundation/GameMessages.h"
#include "game/race/GameInitializer.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/frontend/UIManager.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/InGameUIPage.h"
#include "game/race/PlayerShadow.h"
#include "game/race/PlayerSounds.h"
#include "game/track/EndlessPlayer.h"

namespace game {

TR_REGISTER_TYPE(GameInitializer, MonoBehaviour) {
    t.Handler<&GameInitializer::OnClickedPlay>(msg::OnClickedPlay);
    t.Handler<&GameInitializer::LevelLoaded>(msg::LevelLoaded);
    t.Handler<&GameInitializer::GoNow>(msg::GoNow);
}

void GameInitializer::OnEnable() { OnClickedPlay(); }

void GameInitializer::OnClickedPlay() {
    GamePlay* gamePlay = GamePlay::Instance();
    if (!gamePlay) return;
    gamePlay->ReactivatePlayer();
    gamePlay->ResetRunParameter();
    gamePlay->LoadNewLevel(false);
}

void GameInitializer::LevelLoaded() {
    GamePlay* gamePlay = GamePlay::Instance();
    if (!gamePlay) return;
    if (UIManager* ui = UIManager::Instance()) ui->ShowPage(UIScreens::PlayModeScreen);

    // Leaving Start first makes sure the Start entry actions run even when already in Start.
    gamePlay->ChangeState(GamePlay::GameplayStates::Racing);
    gamePlay->ChangeState(GamePlay::GameplayStates::Start);

    GameCore* core = GameCore::Instance();
    GameObject* selected = core ? core->selectedCar.Get() : nullptr;
    // The car is prepared before CreatePlayerCarByRef spawns from it. With no car selected both
    // calls change nothing on the road, and the current player car stays.
    ActivatePlayer(selected, true);
    gamePlay->CreatePlayerCarByRef(selected);

    // ReadyToRace and Racing only record the state; the car is not released until the ready-go
    // sequence ends.
    gamePlay->ChangeState(GamePlay::GameplayStates::ReadyToRace);
    gamePlay->ChangeState(GamePlay::GameplayStates::Racing);
    GoNow();
}

void GameInitializer::GoNow() {
    if (UIManager* ui = UIManager::Instance())
        if (InGameUIPage* page = ui->inGamePage.Get()) page->NowStartGame();
    if (GamePlay* gamePlay = GamePlay::Instance()) gamePlay->StartReadyGoSequence();
    // Off again, so that the next enable starts the next run.
    gameObject()->SetActive(false);
}

// Works on a template as well as a live car, and skips whichever components the car lacks.
void GameInitializer::ActivatePlayer(GameObject* car, bool activate) {
    if (!car) return;
    car->SetActive(activate);
    car->SetTag(activate ? std::string(GameCore::PLAYER) : std::string("Untagged"));
    if (auto* collider = car->GetComponent<BoxCollider>()) collider->SetEnabled(activate);
    if (auto* runner = car->GetComponent<EndlessPlayer>()) runner->SetEnabled(activate);
    if (auto* sounds = car->GetComponent<PlayerSounds>()) sounds->SetEnabled(activate);
    if (Transform* shadowObject = car->transform()->Find("veh_shadow")) {
        if (auto* shadow = shadowObject->gameObject()->GetComponent<PlayerShadow>()) {
            shadow->SetEnabled(activate);
            // Only the height is replaced; x and z keep the model's own placement.
            Vector3 p = shadowObject->localPosition();
            shadowObject->SetLocalPosition(Vector3(p.x, shadow->shadowVerticalOffset, p.z));
        }
    }
}

}  // namespace game
