/*
 * Switches the front end between its screens and passes button messages on to the race, sound and
 * profile objects. ShowPage is the centre: it records the current screen and turns the landing
 * page, garage, in-game page, spin page and race starter on or off. Starting a run means setting
 * the mode or world on GameCore first and then showing Init_Booster, which enables the race
 * starter. Pages are reached through handles that are tested before use, so a page that is not set
 * is skipped.
 */
#include "game/foundation/GameMessages.h"
#include "game/frontend/UIManager.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/GameServices.h"
#include "game/frontend/GameServicesPage.h"
#include "game/frontend/MorePanels.h"
#include "game/frontend/GameSettings.h"
#include "game/frontend/PopupsMan.h"
#include "game/frontend/SettingsApplier.h"
#include "game/frontend/SettingsPage.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/UIDailyBonusPage.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/SpinManager.h"
#include "game/progression/UIGaragePage.h"
#include "game/race/GameCore.h"
#include "game/race/GameInitializer.h"
#include "game/race/GamePlay.h"
#include "game/race/GameUtils.h"
#include "game/race/InGameUIPage.h"

namespace game {

TR_REGISTER_TYPE(UIManager, MonoBehaviour) {
    UIManager::DescribeSingleton(t);
    TR_FIELD(nitroParticles);
    TR_FIELD(LifeParticles);
    TR_FIELD(lifes);
    TR_FIELD(heartOff);
    TR_FIELD(heartOn);
    TR_FIELD(topBar);
    TR_FIELD(landingPage);
    TR_FIELD(gameModeMult);
    TR_FIELD(morePanels);
    TR_FIELD(garagePage);
    TR_FIELD(inGamePage);
    TR_FIELD(spinUIMan);
    TR_FIELD(gameInitializer);
    TR_FIELD(popupsMan);
    TR_FIELD(settingsPage);
    TR_FIELD(dailyBonusPage);
    TR_FIELD(coinCountText);
    TR_FIELD(playerNameText);
    TR_FIELD(playerLevelText);
    TR_FIELD(levelProgressBar);
    TR_FIELD(achievementsPage);
    TR_FIELD(leaderboardsPage);
    TR_STATE(_currPage);
    TR_STATE(_inputMode);
    // What the front end's buttons call.
    t.Handler<static_cast<void (UIManager::*)(int)>(&UIManager::ShowPage)>(msg::ShowPage);
    t.Handler<&UIManager::ShowPurchaseScreen>(msg::ShowPurchaseScreen);
    t.Handler<&UIManager::ShowPauseInGame>(msg::ShowPauseInGame);
    t.Handler<&UIManager::ShowSettings>(msg::ShowSettings);
    t.Handler<&UIManager::UpdateCoinsCount>(msg::UpdateCoinsCount);
    t.Handler<static_cast<void (UIManager::*)(int)>(&UIManager::SetTrafficDirection)>(msg::SetTrafficDirection);
    t.Handler<&UIManager::SetGameWorld>(msg::SetGameWorld);
    t.Handler<&UIManager::OnCheckpointEnter>(msg::OnCheckpointEnter);
    t.Handler<&UIManager::OnCheckpointEnded>(msg::OnCheckpointEnded);
    t.Handler<&UIManager::QuitGame>(msg::QuitGame);
    t.Handler<&UIManager::QuitFromGame>(msg::QuitFromGame);
    t.Handler<&UIManager::RestartFromGame>(msg::RestartFromGame);
}

// The stored mode is read back through SetInputMode, so an out-of-range value is clamped and the
// corrected one saved at startup.
void UIManager::Awake() { SetInputMode(PlayerPrefs::GetInt(INPUT_MODE, INPUT_MODE_DEFAULT)); }

void UIManager::Start() {
    // This must come before the settings are applied, or 60 would overwrite the player's own cap.
    Application::SetTargetFrameRate(60);
    // The player's frame-rate cap, volumes, screen and UI scale replace the start-up defaults.
    SettingsApplier::Apply(GameSettings::Current());
    PlayerDataPersistant::Instance().RefreshScreens();  // the profile was loaded before the screens existed
    ShowPage(UIScreens::FirstLand);
    // The counters start from the profile as loaded, not from what the scene was authored with.
    UpdateCoinsCount();
}

// Polls for a request to show achievements or leaderboards. The request is cleared before the page
// opens, so one request opens it once and a page the player closes does not reappear on the next
// frame.
void UIManager::Update() {
    GameServices& services = GameServices::Current();
    const GameServices::Screen asked = services.RequestedScreen();
    if (asked == GameServices::Screen::None) return;
    services.ClearRequestedScreen();
    // Any request other than Achievements opens the leaderboards.
    const Handle<GameServicesPage>& page =
        asked == GameServices::Screen::Achievements ? achievementsPage : leaderboardsPage;
    if (GameServicesPage* shown = page.Get()) shown->gameObject()->SetActive(true);
}

// Static access for callers without a manager at hand; the result is null when there is no manager
// or no garage page, so they must test it.
UIGaragePage* UIManager::GaragePage() {
    UIManager* ui = Instance();
    return ui ? ui->garagePage.Get() : nullptr;
}

void UIManager::HideMorePanels() {
    if (MorePanels* panels = morePanels.Get()) panels->HideAllMorePanels();
}

// Showing goes through the garage page's own SetActive, which receives ui; hiding switches its
// whole object off, and ui is then ignored.
void UIManager::ShowGarage(bool shown, bool ui) {
    UIGaragePage* garage = garagePage.Get();
    if (!garage) return;
    if (shown)
        garage->SetActive(ui, true);
    else
        garage->gameObject()->SetActive(false);
}

void UIManager::SetObjectActive(const Handle<GameObject>& object, bool active) {
    if (GameObject* go = object.Get()) go->SetActive(active);
}

void UIManager::SetInGamePageActive(bool active) {
    if (InGameUIPage* page = inGamePage.Get()) page->SetActive(active);
}

// Each case touches only the objects it names, and the rest keep the state the previous screen
// left them in. PlayModeScreen, for example, just turns the in-game page on, and PopupScreen
// changes nothing but the recorded screen.
void UIManager::ShowPage(UIScreens screen) {
    _currPage = screen;
    switch (screen) {
        case UIScreens::FirstLand:
            if (SpinManager* spin = spinUIMan.Get()) spin->gameObject()->SetActive(false);
            SetObjectActive(landingPage, true);
            HideMorePanels();
            // The garage is active on the landing page too, but with ui false; GarageScreen passes
            // true.
            ShowGarage(true, false);
            SetInGamePageActive(false);
            if (PopupsMan* popups = popupsMan.Get()) popups->gameObject()->SetActive(false);
            break;
        case UIScreens::GarageScreen:
            SetObjectActive(landingPage, false);
            HideMorePanels();
            ShowGarage(true, true);
            SetInGamePageActive(false);
            break;
        case UIScreens::Init_Booster:
            HideMorePanels();
            SetInGamePageActive(false);
            // Enabling the race starter starts the run.
            if (GameInitializer* starter = gameInitializer.Get()) starter->gameObject()->SetActive(true);
            break;
        case UIScreens::PlayModeScreen:
            SetInGamePageActive(true);
            break;
        case UIScreens::PopupScreen:
            break;
        case UIScreens::SpinUI:
            HideMorePanels();
            SetObjectActive(landingPage, false);
            SetInGamePageActive(false);
            ShowGarage(false, false);
            if (SpinManager* spin = spinUIMan.Get()) spin->gameObject()->SetActive(true);
            break;
    }
}

void UIManager::ShowSettings() {
    if (SettingsPage* page = settingsPage.Get()) page->gameObject()->SetActive(true);
}

// Records the popup screen without going through ShowPage, so the pages already open stay as they
// are behind the panel.
void UIManager::ShowPopup(int index, bool fromGamePlay) {
    _currPage = UIScreens::PopupScreen;
    if (PopupsMan* popups = popupsMan.Get()) popups->SetPanelActive(index, fromGamePlay);
}

// One formatted string goes to every counter, so they agree. The counters do not follow the
// profile by themselves: this has to be called after the coins change.
void UIManager::UpdateCoinsCount() {
    const std::string coins = GameUtils::GetValueFormated(PlayerDataPersistant::Instance().Coins());
    for (const Handle<Text>& text : coinCountText)
        if (Text* t = text.Get()) t->SetText(coins);
}

void UIManager::SetInputMode(int32_t value) {
    // Keeps the mode within 0 to 2: a value of 5 becomes 2 and -1 becomes 0.
    _inputMode = std::clamp(value, 0, 2);
    if (InGameUIPage* page = inGamePage.Get()) {
        // The list index is the mode, so mode 1 leaves only entry 1 active. Without an in-game
        // page the mode is still stored.
        for (size_t i = 0; i < page->inputModeUI.size(); ++i)
            if (GameObject* controls = page->inputModeUI[i].Get())
                controls->SetActive(static_cast<int32_t>(i) == _inputMode);
    }
    PlayerPrefs::SetInt(INPUT_MODE, _inputMode);
    PlayerPrefs::Save();
}

void UIManager::SetTrafficDirection(GameMode mode) {
    // The mode has to be set before ShowPage, because Init_Booster enables the race starter and
    // the run would otherwise begin with the previous mode.
    if (GameCore* core = GameCore::Instance()) core->gameMode = mode;
    ShowPage(UIScreens::Init_Booster);
    // Puts the full-heart sprite back on every life icon, clearing what the last run left.
    for (const Handle<Image>& heart : lifes)
        if (Image* image = heart.Get()) image->sprite = heartOn;
}

void UIManager::SetGameWorld(int world) {
    // The world is chosen before the starter is enabled, for the same reason as the mode in
    // SetTrafficDirection.
    if (GameCore* core = GameCore::Instance()) core->SetCurrentWorld(world);
    ShowPage(UIScreens::Init_Booster);
}

void UIManager::OnCheckpointEnter() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayCheckpointSound();
    if (InGameUIPage* page = inGamePage.Get()) page->ShowSubtitle(InGameUIPage::CHECKPOINT_SUBTITLE);
    Log::Info("Checkpoint Entered");
    GamePlay* gamePlay = GamePlay::Instance();
    GameCore* core = GameCore::Instance();
    // The sound and subtitle have already played by now; only the effects on the run need both
    // objects.
    if (!gamePlay || !core) return;
    // In Multi a checkpoint is the finish: the run ends here, and neither the gameplay time nor
    // the car is told of the checkpoint.
    if (core->gameMode == GameMode::Multi) {
        gamePlay->FinishGame();
        return;
    }
    gamePlay->OnUpdateGameplayTime(false);
    if (PlayerMovement* car = gamePlay->player.Get()) car->OnCheckpointEnter();
}

void UIManager::OnCheckpointEnded() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayMetersOk();
}

// Takes the run to Offgame, clears its started flag and resets the environment. It shows no page
// itself, so the caller picks the next one.
void UIManager::QuitGame() {
    GamePlay* gamePlay = GamePlay::Instance();
    if (!gamePlay) return;
    gamePlay->ChangeState(GamePlay::GameplayStates::Offgame);
    gamePlay->GamePlayStarted = false;
    gamePlay->ResetEnvironment();
}

void UIManager::QuitFromGame() {
    // The run is ended before the garage appears; with no GamePlay this step does nothing and the
    // garage is still shown.
    QuitGame();
    ShowPage(UIScreens::GarageScreen);
}

void UIManager::RestartFromGame() { ShowPage(UIScreens::Init_Booster); }

// Switches the pages directly instead of through ShowPage, so the recorded current screen does not
// change.
void UIManager::ShowGameOverMulti() {
    ShowGarage(true, false);
    SetInGamePageActive(false);
    if (MorePanels* panels = morePanels.Get()) panels->MultiMode(false);
}

}  // namespace game
