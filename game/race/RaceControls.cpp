#include "game/race/RaceControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/input/Input.h"
#include "engine/input/StandardActions.h"
#include "game/foundation/TimeManager.h"
#include "game/frontend/PopupsMan.h"
#include "game/frontend/UIManager.h"
#include "game/race/FollowPlayer.h"
#include "game/race/GamePlay.h"
#include "game/race/InGameUIPage.h"
#include "game/race/PlayerMovement.h"

namespace game {

TR_REGISTER_TYPE(RaceControls, MonoBehaviour) {
    TR_FIELD(page);
    TR_FIELD(steerDeadZone);
}

namespace {

using Actions = engine::StandardActions;
using States = GamePlay::GameplayStates;

bool ControlsPaused() {
    const TimeSource* master = TimeManager::Master();
    return master && master->IsPaused();
}

// A control the player can see and use.
bool Usable(const GameObject* control) { return control && control->activeInHierarchy(); }

}  // namespace

InGameUIPage* RaceControls::Page() {
    if (!page) page = GetComponent<InGameUIPage>();
    return page.Get();
}

void RaceControls::Update() {
    InGameUIPage* target = Page();
    GamePlay* race = GamePlay::Instance();
    if (!target || !race || !target->isActiveAndEnabled()) return;
    const States state = race->GameState();
    const bool racing = state == States::Racing && race->GamePlayStarted && !ControlsPaused();

    // Held controls follow their action while the race runs and let go otherwise; only the
    // changes reach the page.
    const float steer = Input::GetActionAxis(Actions::STEER);
    bool left = racing && steer < -steerDeadZone;
    bool right = racing && steer > steerDeadZone;
    PlayerMovement* car = race->player.Get();
    if (analogSteering && racing && car && Input::gamepadCount() > 0) {
        const float stick = StickSteer();
        // A key held harder than the stick steers by lanes; otherwise the stick places the car.
        const bool byKey = std::fabs(steer) > steerDeadZone && std::fabs(steer) > std::fabs(stick) + 0.01f;
        if (!byKey) {
            left = right = false;
            car->SteerTowardLane(PlayerMovement::LaneForSteer(stick));
        }
    }
    const bool up = racing && Input::GetAction(Actions::THROTTLE);
    const bool down = racing && Input::GetAction(Actions::BRAKE);
    const bool nitro = racing && Input::GetAction(Actions::NITRO);
    if (left != _left) target->OnLeftPointer(_left = left);
    if (right != _right) target->OnRightPointer(_right = right);
    if (up != _up) target->OnUpPointer(_up = up);
    if (down != _down) target->OnDownPointer(_down = down);
    if (nitro != _nitro) target->TriggerNitro(_nitro = nitro);

    const bool hit = car && car->IsOnCollisionEffect();
    if (hit && !_wasHit) Input::RumbleGamepad(0.8f, 0.5f, HIT_RUMBLE_SECONDS);
    _wasHit = hit;

    if (racing && Input::GetActionDown(Actions::SLOW_MOTION)) {
        const GameObject* button = target->slowmoBtn.Get();
        if (!target->slowmoBtn.WasAssigned() || Usable(button)) target->TriggerSlowMo();
    }
    if (racing && Input::GetActionDown(Actions::CAMERA) && race->MainCamera) race->MainCamera->ChangeCameraMode();

    if (!Input::GetActionDown(Actions::PAUSE)) return;
    if (state == States::Paused) {
        // The pause pop-up's own resume, so that the pop-up closes as well.
        UIManager* screens = UIManager::Instance();
        PopupsMan* popups = screens ? screens->popupsMan.Get() : nullptr;
        if (popups && popups->gameObject()->activeInHierarchy()) popups->OnClickQuitResume(false);
        else target->OnClickResume();
        return;
    }
    if (!racing) return;
    const Button* pause = target->pauseButton.Get();
    if (pause && Usable(pause->gameObject())) {
        if (pause->IsInteractable()) target->PauseClicked();
    } else if (Usable(target->quitBtn.Get())) {
        // Multi mode has no pause: the key asks to quit, and a second press within the prompt quits.
        target->OnClickQuitMulti();
    } else if (!pause) {
        target->PauseClicked();
    }
}

float RaceControls::StickSteer() {
    const engine::InputActionMap::Action* action = Input::actions().Find(Actions::STEER);
    if (!action) return 0.0f;
    float strongest = 0.0f;
    for (const engine::InputBinding& binding : action->bindings) {
        if (binding.source != engine::InputBinding::Source::GamepadAxis) continue;
        const float value = Input::GetGamepadAxis(static_cast<engine::GamepadAxis>(binding.code)) * binding.scale;
        if (std::fabs(value) > std::fabs(strongest)) strongest = value;
    }
    if (strongest == 0.0f) return 0.0f;
    // The engine reads a stick from 0 at the edge of its dead zone; a position across the road
    // follows how far the stick is really pushed, so half way out is half way to the side.
    const float deadZone = Input::gamepadDeadZone();
    const float travel = deadZone + std::min(std::fabs(strongest), 1.0f) * (1.0f - deadZone);
    return std::copysign(travel, strongest);
}

void RaceControls::OnDisable() { ReleaseAll(Page()); }

// The flags are cleared even without a page, so a later enable starts with nothing held.
void RaceControls::ReleaseAll(InGameUIPage* target) {
    if (target) {
        if (_left) target->OnLeftPointer(false);
        if (_right) target->OnRightPointer(false);
        if (_up) target->OnUpPointer(false);
        if (_down) target->OnDownPointer(false);
        if (_nitro) target->TriggerNitro(false);
    }
    _left = _right = _up = _down = _nitro = false;
}

}  // namespace game
