/*
 * Drives the in-race display and turns its buttons into race commands. Enabling the page sets its
 * widgets up for the game mode and clears the last run's totals; after that LateUpdate copies
 * distance, clock and speed from GamePlay and the player car to the texts. Input goes the other
 * way, to GamePlay or to the current car. Pausing takes two steps, engine time at once and the
 * master time source at the end of the frame, and the _pausing flag covers the gap between them.
 * Routines take the "GO!" text, the subtitle and the quit prompt down again.
 */
#include "game/foundation/GameMessages.h"
#include "game/race/InGameUIPage.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "game/foundation/TimeManager.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/UIManager.h"
#include "game/race/FollowPlayer.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/GameOverPage.h"
#include "game/race/GameUtils.h"
#include "game/race/MiniTimeTrialTimer.h"
#include "game/race/PlayerMovement.h"

namespace game {

// PauseClicked is reachable both by its message and by the click listener added in Awake, so it
// has to tolerate being called twice for one press.
TR_REGISTER_TYPE(InGameUIPage, MonoBehaviour) {
    using P = InGameUIPage;
    TR_FIELD(GamePlayPanel);
    TR_FIELD(LandingPage);
    TR_FIELD(garage);
    TR_FIELD(garageUi);
    TR_FIELD(inGamePage);
    TR_FIELD(Popus);
    TR_FIELD(MainCamera);
    TR_FIELD(coinsText);
    TR_FIELD(nitroCountText);
    TR_FIELD(speedText);
    TR_FIELD(meterText);
    TR_FIELD(timeText);
    TR_FIELD(highSpeedObj);
    TR_FIELD(wrongLaneObj);
    TR_FIELD(coinsBg);
    TR_FIELD(timerObj);
    TR_FIELD(slowmoBtn);
    TR_FIELD(timerSheetObj);
    TR_FIELD(gameOverPage);
    TR_FIELD(nitroBarIndicator);
    TR_FIELD(slowmoBar);
    TR_FIELD(pauseButton);
    TR_STATE(updateTimer);
    TR_STATE(prevVal);
    TR_FIELD(inputModeUI);
    TR_STATE(interfaceDistance);
    TR_STATE(timeWrongLane);
    TR_STATE(timeHighSpeed);
    TR_STATE(isPositiveTimer);
    TR_FIELD(quitSureObj);
    TR_FIELD(quitBtn);
    TR_FIELD(countdownText);
    TR_FIELD(subtitleObj);
    TR_FIELD(subtitleText);
    TR_STATE(_quitAsked);
    t.Handler<&P::PauseClicked>(msg::PauseClicked);
    t.Handler<&P::TriggerNitro>(msg::TriggerNitro);
    t.Handler<&P::TriggerSlowMo>(msg::TriggerSlowMo);
    t.Handler<&P::OnLeftPointer>(msg::OnLeftPointer);
    t.Handler<&P::OnRightPointer>(msg::OnRightPointer);
    t.Handler<&P::OnUpPointer>(msg::OnUpPointer);
    t.Handler<&P::OnDownPointer>(msg::OnDownPointer);
    t.Handler<&P::OnClickQuitMulti>(msg::OnClickQuitMulti);
    t.Handler<&P::OnClickResume>(msg::OnClickResume);
    t.Handler<&P::OnClickHome>(msg::OnClickHome);
    t.Handler<&P::OnRestartRace>(msg::OnRestartRace);
    t.Handler<&P::MissionCompleted>(msg::MissionCompleted);
}

namespace {

bool InGamePaused() {
    const TimeSource* master = TimeManager::Master();
    return master && master->IsPaused();
}

// Resumes only a source that is paused, so callers may use it without knowing whether a pause is
// in force.
void ResumeMasterOnce() {
    TimeSource* master = TimeManager::Master();
    if (master && master->IsPaused()) master->Resume();
}

// Without a GameCore the page behaves as in a single race, with the pause button and coins shown.
GameMode Mode() {
    const GameCore* core = GameCore::Instance();
    return core ? core->gameMode : GameMode::Single;
}

void ShowInGame(const Handle<GameObject>& object, bool active) {
    if (GameObject* go = object.Get()) go->SetActive(active);
}

}  // namespace

// The button is remembered next to its listener id, so OnDestroy removes the listener from the
// button that received it even if pauseButton has been pointed elsewhere since.
void InGameUIPage::Awake() {
    if (Button* button = pauseButton.Get()) {
        _pauseListenerOn = button;
        _pauseListener = button->onClick.AddListener([this] { PauseClicked(); });
    }
}

void InGameUIPage::OnDestroy() {
    if (Button* button = _pauseListenerOn.Get()) button->onClick.RemoveListener(_pauseListener);
    _pauseListenerOn.Reset();
}

void InGameUIPage::OnEnable() {
    const GameMode mode = Mode();
    GamePlay* race = GamePlay::Instance();
    if (race && race->MainCamera) race->MainCamera->gameObject()->SetActive(true);
    ShowInGame(slowmoBtn, mode != GameMode::Multi);
    if (UIManager* screens = UIManager::Instance()) ShowInGame(screens->topBar, false);
    if (GameOverPage* results = gameOverPage.Get()) results->SetActive(false);
    // A run may be started while the master source is still paused; the race clock and the refresh
    // timer below would then stand still.
    ResumeMasterOnce();
    ShowInGame(wrongLaneObj, false);
    ShowInGame(subtitleObj, false);
    // A sign left showing by the last run hands its seconds in now, before the totals are reset.
    ShowInGame(highSpeedObj, false);
    if (MiniTimeTrialTimer* sheet = timerSheetObj.Get()) sheet->SetActive(false);
    ShowInGame(timerObj, mode == GameMode::TimeTrial);
    ShowInGame(coinsBg, mode != GameMode::FreeRide);
    if (Button* button = pauseButton.Get()) button->SetInteractable(false);
    // Comes before UpdateDistanceTime, so the first clock text takes in whatever this call does to
    // the race time.
    if (race) race->OnInitGameplayTime();
    // Every run start passes through here (the race starter hides the page first), so the sign
    // totals start afresh however the last run ended: results, time-out or the pause menu.
    timeWrongLane = 0.0f;
    timeHighSpeed = 0.0f;
    UpdateIngameCoinsText();
    SetSpeedData(true);
    UpdateDistanceTime();
    if (Button* button = pauseButton.Get()) button->gameObject()->SetActive(mode != GameMode::Multi);
    ShowInGame(quitBtn, mode == GameMode::Multi);
    Setasked4Quit(false);
    _pausing = false;
}

void InGameUIPage::OnDisable() {
    // Routines stop with the page; "GO!" must not be left standing for the next run.
    _hideGo = {};
    if (Text* text = countdownText.Get()) text->gameObject()->SetActive(false);
    if (UIManager* screens = UIManager::Instance()) ShowInGame(screens->topBar, true);
    GamePlay* race = GamePlay::Instance();
    if (race && race->MainCamera) race->MainCamera->gameObject()->SetActive(false);
    // PauseGameTask normally clears this flag, but it stops with the page. Left set, the flag
    // would make PauseClicked ignore later presses.
    _pausing = false;
}

// Distance is sampled and speed checked every frame, while the clock and distance texts are
// rewritten only once per REFRESH_INTERVAL. The interval is counted in master time, so a pause
// holds it, and without a master source it does not advance.
void InGameUIPage::LateUpdate() {
    UpdateSharedData();
    const TimeSource* master = TimeManager::Master();
    updateTimer -= master ? master->DeltaTime() : 0.0f;
    if (updateTimer < 0.0f) {
        updateTimer = REFRESH_INTERVAL;
        UpdateDistanceTime();
    }
    SetSpeedData(false);
}

// Looked up on each call instead of being kept, because the player car can be swapped during a
// run. Null when there is no race or no car.
PlayerMovement* InGameUIPage::pD() const {
    const GamePlay* race = GamePlay::Instance();
    return race ? race->player.Get() : nullptr;
}

void InGameUIPage::Setasked4Quit(bool value) {
    _quitAsked = value;
    ShowInGame(quitSureObj, value);
}

void InGameUIPage::SetActive(bool state) { gameObject()->SetActive(state); }

void InGameUIPage::NowStartGame() {
    UpdateIngameCoinsText();
    SetSpeedData(true);
    UpdateDistanceTime();
}

void InGameUIPage::UpdateIngameCoinsText() {
    const GamePlay* race = GamePlay::Instance();
    if (Text* shown = coinsText.Get()) shown->SetNumber(race ? race->coinsForSession : 0);
}

void InGameUIPage::GameOver() {
    if (GameOverPage* results = gameOverPage.Get()) results->SetActive(true);
}

void InGameUIPage::RessurectPlayer() {
    if (GamePlay* race = GamePlay::Instance()) {
        race->SetCarHealth(GamePlay::MAX_HEALTH);
        race->RessurectingPlayerNow(RESURRECTION_TIME);
    }
    if (GameOverPage* results = gameOverPage.Get()) results->SetActive(false);
}

// Hiding a sign is what makes it add its showing time to the totals, so this belongs before any
// reading of timeWrongLane or timeHighSpeed.
void InGameUIPage::HandInSigns() {
    ShowInGame(wrongLaneObj, false);
    ShowInGame(highSpeedObj, false);
}

void InGameUIPage::IsInWrongLane(bool val) { ShowInGame(wrongLaneObj, val); }

// The sign of the time change is stored first, so it is already right when the sheet becomes
// active.
void InGameUIPage::ShowHideOnTimerSheet(bool isPositive, bool status) {
    isPositiveTimer = isPositive;
    if (MiniTimeTrialTimer* sheet = timerSheetObj.Get()) sheet->SetActive(status);
}

bool InGameUIPage::IsTimerSheetShown() const {
    const MiniTimeTrialTimer* sheet = timerSheetObj.Get();
    return sheet && sheet->gameObject()->activeSelf();
}

// The master source resumes in every case, even when the race is already Racing and nothing else
// is left to do. The state is then written directly, without going through ChangeState.
void InGameUIPage::OnClickResume() {
    ActivatePausePanel(false);
    GamePlay* race = GamePlay::Instance();
    if (!race || race->GameState() == GamePlay::GameplayStates::Racing) return;
    if (race->GameState() == GamePlay::GameplayStates::Paused) race->ResumeGameplay();
    race->gameState = GamePlay::GameplayStates::Racing;
}

// The clock is resumed before the race goes off, so the pause does not carry over into the garage.
void InGameUIPage::OnClickHome() {
    ActivatePausePanel(false);
    if (GamePlay* race = GamePlay::Instance()) race->ChangeState(GamePlay::GameplayStates::Offgame);
    ShowInGame(GamePlayPanel, false);
    ShowInGame(LandingPage, true);
    ShowInGame(MainCamera, true);
    ShowInGame(Popus, false);
    ShowInGame(garage, true);
    ShowInGame(garageUi, false);
}

void InGameUIPage::MissionCompleted() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayGeneralGameSound(SoundManager::GeneralGameSounds::MissionCompleted);
}

void InGameUIPage::PauseClicked() {
    // A second press before the first has taken effect would pause the clock twice and leave it
    // paused after one resume.
    if (_pausing) return;
    // Takes over from _pausing once PauseGameTask has put the race into the Paused state.
    if (const GamePlay* race = GamePlay::Instance(); race && race->GameState() == GamePlay::GameplayStates::Paused)
        return;
    _pausing = true;
    Time::SetTimeScale(0.0f);
    StartCoroutine(PauseGameTask());
}

engine::Routine InGameUIPage::PauseGameTask() {
    if (SoundManager* sound = SoundManager::Instance()) sound->Click();
    // Waits for the frame and not for seconds, since a wait in engine time would not end at a time
    // scale of 0.
    co_await WaitForEndOfFrame();
    _pausing = false;
    if (GamePlay* race = GamePlay::Instance()) race->ChangeState(GamePlay::GameplayStates::Paused);
    ActivatePausePanel(true);
}

// Switching off only resumes the clock; it does not close the pause screen.
void InGameUIPage::ActivatePausePanel(bool activate) {
    if (activate) {
        if (UIManager* screens = UIManager::Instance()) screens->ShowPauseInGame();
        if (TimeSource* master = TimeManager::Master()) master->Pause();
    } else {
        ResumeMasterOnce();
    }
}

void InGameUIPage::TriggerNitro(bool nitroRun) {
    if (GamePlay* race = GamePlay::Instance()) race->SetNitroButtonPressed(nitroRun);
}

// Each call flips slow motion, unlike nitro, which follows the state passed in.
void InGameUIPage::TriggerSlowMo() {
    if (GamePlay* race = GamePlay::Instance()) race->Setslowmoed(!race->slowmoed());
}

void InGameUIPage::OnLeftPointer(bool down) {
    if (PlayerMovement* car = pD()) car->OnLeftInput(down);
}

void InGameUIPage::OnRightPointer(bool down) {
    if (PlayerMovement* car = pD()) car->OnRightInput(down);
}

void InGameUIPage::OnUpPointer(bool down) {
    if (PlayerMovement* car = pD()) car->OnUpInput(down);
}

void InGameUIPage::OnDownPointer(bool down) {
    if (PlayerMovement* car = pD()) car->OnDownInput(down);
}

// The first press shows the prompt, and a second one within QUIT_PROMPT_TIME quits. After that
// WaitAndHide withdraws the question and the next press asks again.
void InGameUIPage::OnClickQuitMulti() {
    if (asked4Quit()) {
        if (UIManager* screens = UIManager::Instance()) screens->QuitFromGame();
        return;
    }
    StartCoroutine(WaitAndHide());
}

// Positive numbers are shown as they are, 0 shows "GO!" and a negative number hides the text, so
// 3, 2, 1, 0 gives the whole count.
void InGameUIPage::ShowCountdown(int32_t number) {
    Text* text = countdownText.Get();
    if (!text) return;
    // A hide still pending from an earlier "GO!" would otherwise blank the number about to be
    // shown.
    if (_hideGo.Valid()) StopCoroutine(_hideGo);
    _hideGo = {};
    text->gameObject()->SetActive(number >= 0);
    if (number < 0) return;
    text->SetText(number > 0 ? std::to_string(number) : std::string("GO!"));
    if (number == 0 && gameObject()->activeInHierarchy()) _hideGo = StartCoroutine(HideGo());
}

engine::Routine InGameUIPage::HideGo() {
    co_await WaitForSeconds(GO_SHOWN_TIME);
    _hideGo = {};
    if (Text* text = countdownText.Get()) text->gameObject()->SetActive(false);
}

void InGameUIPage::ShowSubtitle(const std::string& line) {
    Text* text = subtitleText.Get();
    if (!subtitles || !text) return;
    // Restarting the timer gives a new line its full SUBTITLE_TIME instead of what was left of the
    // previous line's.
    if (_hideSubtitle.Valid()) StopCoroutine(_hideSubtitle);
    _hideSubtitle = {};
    text->SetText(line);
    ShowInGame(subtitleObj, true);
    text->gameObject()->SetActive(true);
    if (gameObject()->activeInHierarchy()) _hideSubtitle = StartCoroutine(HideSubtitle());
}

engine::Routine InGameUIPage::HideSubtitle() {
    co_await WaitForSeconds(SUBTITLE_TIME);
    _hideSubtitle = {};
    ShowInGame(subtitleObj, false);
}

engine::Routine InGameUIPage::WaitAndHide() {
    Setasked4Quit(true);
    co_await WaitForSeconds(QUIT_PROMPT_TIME);
    Setasked4Quit(false);
}

// Keeps the last good distance whenever a condition fails: paused, no car, the run neither live
// nor coming to a stop, or a distance of 0. A car whose distance is reset to 0 therefore does not
// wipe the figure.
void InGameUIPage::UpdateSharedData() {
    if (InGamePaused()) return;
    const GamePlay* race = GamePlay::Instance();
    const PlayerMovement* car = race ? race->player.Get() : nullptr;
    if (!car) return;
    if ((race->GamePlayStarted || car->PlayerIsStopping()) && car->distance > 0.0f)
        interfaceDistance = static_cast<int32_t>(car->distance);
}

// With 65.3 s left and 1234 m driven the texts read "01:05:03" and "0001234".
void InGameUIPage::UpdateDistanceTime() {
    if (Text* text = timeText.Get()) {
        const GamePlay* race = GamePlay::Instance();
        text->SetText(GameUtils::MMSSFF(race ? race->GamePlayTime() : 0.0f));
    }
    if (Text* text = meterText.Get()) {
        char buffer[24];
        const int n = std::snprintf(buffer, sizeof buffer, "%07d", static_cast<int>(interfaceDistance));
        if (n > 0) text->SetText(std::string_view(buffer, static_cast<size_t>(n)));
    }
}

void InGameUIPage::SetSpeedData(bool first) {
    if (first) {
        if (Text* text = speedText.Get()) text->SetText("0");
        return;
    }
    const PlayerMovement* car = pD();
    const float speed = car ? car->Speed() : 0.0f;
    // prevVal is the speed last printed, not last frame's, so a slow drift still adds up until it
    // passes SPEED_STEP and is shown.
    if (std::fabs(speed - prevVal) > SPEED_STEP) {
        prevVal = speed;
        // Rounded up, so a product of 87.2 reads 88 and a car that barely rolls does not read 0.
        if (Text* shown = speedText.Get()) shown->SetNumber(static_cast<int64_t>(std::ceil(speed * SPEED_READOUT_FACTOR)));
    }
    if (GameObject* sign = highSpeedObj.Get()) {
        const bool high = speed > PlayerMovement::HIGH_SPEED;
        // Switched only on a change, so the sign's showing time runs as one stretch. A speed of
        // exactly HIGH_SPEED does not count, and with no car the speed is 0 and the sign goes off.
        if (sign->activeSelf() != high) sign->SetActive(high);
    }
}

}  // namespace game
