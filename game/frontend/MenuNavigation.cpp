/*
 * Turns keyboard and pad actions into focus moves and presses on the engine's UI navigator, and
 * pauses a race when the window loses focus. Update acts on at most one input per frame: driving
 * or a mouse click clears the focus, then cancel, the four directions and submit are tried in that
 * order. Both state helpers read GamePlay, but InRun counts a paused run while Driving does not.
 */
#include "game/frontend/MenuNavigation.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/input/Input.h"
#include "engine/input/StandardActions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Selectable.h"
#include "game/foundation/TimeManager.h"
#include "game/frontend/SettingsPage.h"
#include "game/frontend/UIManager.h"
#include "game/race/GamePlay.h"
#include "game/race/InGameUIPage.h"

namespace game {

TR_REGISTER_TYPE(MenuNavigation, MonoBehaviour) {
    TR_FIELD(navigator);
    TR_FIELD(backButtonNames);
}

namespace {

using Actions = engine::StandardActions;
using States = GamePlay::GameplayStates;
using engine::MoveDirection;

bool MasterPaused() {
    const TimeSource* master = TimeManager::Master();
    return master && master->IsPaused();
}

// A run is under way, driven or paused: Escape is the pause key then.
bool InRun() {
    const GamePlay* race = GamePlay::Instance();
    if (!race || !race->GamePlayStarted) return false;
    const States state = race->GameState();
    return state == States::Racing || state == States::Paused || state == States::ReadyToRace || state == States::Start;
}

}  // namespace

// InRun comes first because it proves the GamePlay instance exists; only then may race be read
// without a null test.
bool MenuNavigation::Driving() {
    const GamePlay* race = GamePlay::Instance();
    return InRun() && race->GameState() != States::Paused && !MasterPaused();
}

// An empty handle is filled from the engine's current navigator, so a navigator assigned
// beforehand takes precedence.
engine::UiNavigator* MenuNavigation::Navigator() {
    if (!navigator) navigator = engine::UiNavigator::current();
    return navigator.Get();
}

void MenuNavigation::Update() {
    engine::UiNavigator* nav = Navigator();
    if (!nav) return;
    // The key pressed now is the one being bound, not a move through the menu.
    if (SettingsPage::Capturing()) return;
    if (Driving() || Input::GetMouseButtonDown(0)) {
        nav->ClearFocus();
        return;
    }
    if (Input::GetActionDown(Actions::CANCEL)) {
        // An open list takes the cancel first. During a run GoBack is skipped too, and the frame
        // still ends here, so no move or submit follows.
        if (!nav->CloseList() && !InRun()) GoBack(*nav);
        return;
    }
    struct Step {
        const char* action;
        MoveDirection direction;
    };
    static constexpr Step steps[] = {{Actions::UI_LEFT, MoveDirection::Left},
                                     {Actions::UI_RIGHT, MoveDirection::Right},
                                     {Actions::UI_UP, MoveDirection::Up},
                                     {Actions::UI_DOWN, MoveDirection::Down}};
    // The first pressed action in table order wins: with left and up pressed in the same frame,
    // the focus moves left only.
    for (const Step& step : steps)
        if (Input::GetActionDown(step.action)) {
            nav->Move(step.direction);
            return;
        }
    if (Input::GetActionDown(Actions::SUBMIT)) {
        nav->Submit();
        return;
    }
    nav->KeepFocusReachable();
}

void MenuNavigation::GoBack(engine::UiNavigator& nav) {
    std::vector<engine::Selectable*> reachable;
    nav.Reachable(reachable);
    // The topmost back button: a pop-up's close before the screen's back under it.
    for (auto it = reachable.rbegin(); it != reachable.rend(); ++it) {
        const std::string& name = (*it)->gameObject()->name();
        if (dynamic_cast<engine::Button*>(*it) &&
            std::find(backButtonNames.begin(), backButtonNames.end(), name) != backButtonNames.end()) {
            // Read before Press, which may change the focus. If nothing was focused, the focus is
            // cleared again afterwards, so going back does not make one appear.
            const bool keyboard = nav.focused() != nullptr;
            nav.Press(*it);
            if (!keyboard) nav.ClearFocus();
            return;
        }
    }
}

void MenuNavigation::OnApplicationFocus(bool focused) {
    if (focused) return;
    const GamePlay* race = GamePlay::Instance();
    // Only Racing qualifies: a run that is already paused, or has not got past ReadyToRace or
    // Start, is left as it is.
    if (!race || !race->GamePlayStarted || race->GameState() != States::Racing) return;
    UIManager* screens = UIManager::Instance();
    InGameUIPage* page = screens ? screens->inGamePage.Get() : nullptr;
    if (!page || !page->isActiveAndEnabled()) return;
    // Only where the player could pause: the multi-mode race has no pause.
    const engine::Button* pause = page->pauseButton.Get();
    if (pause && pause->gameObject()->activeInHierarchy() && pause->IsInteractable()) page->PauseClicked();
}

}  // namespace game
