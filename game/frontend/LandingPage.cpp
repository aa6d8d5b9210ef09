/*
 * Turns the menu's button messages into page changes, service pages, links or the exit. Each click
 * handler plays the click sound first and then hands the work to the UI manager, the game
 * services, the profile or the application. The sound and UI managers may be absent, in which case
 * that step is skipped. The one state kept here is the static arenaMode, which outlives the menu
 * object.
 */
#include "game/foundation/GameMessages.h"
#include "game/frontend/LandingPage.h"

#include "engine/content/ProjectSettings.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/UIManager.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/PlayGameCenterManager.h"

namespace game {

TR_REGISTER_TYPE(LandingPage, MonoBehaviour) {
    t.Handler<&LandingPage::OnClickPlay>(msg::OnClickPlay);
    t.Handler<&LandingPage::OnClickChooseGame>(msg::OnClickChooseGame);
    t.Handler<&LandingPage::OnClickOptions>(msg::OnClickOptions);
    t.Handler<&LandingPage::OnClickSettings>(msg::OnClickSettings);
    t.Handler<&LandingPage::OnClickAchievements>(msg::OnClickAchievements);
    t.Handler<&LandingPage::OnClickLeaderboard>(msg::OnClickLeaderboard);
    t.Handler<&LandingPage::OnClickExit>(msg::OnClickExit);
    t.Handler<&LandingPage::OnClickRate>(msg::OnClickRate);
    t.Handler<&LandingPage::MoreGame>(msg::MoreGame);
    t.Handler<&LandingPage::PrivacyPolicy>(msg::PrivacyPolicy);
}

namespace {

void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->Click();
}

void ShowPage(UIScreens screen) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowPage(screen);
}

}  // namespace

void LandingPage::OnClickPlay() {
    PlayClick();
    ShowPage(UIScreens::GarageScreen);
}

// The choice is stored before the garage opens, so code run by the page change already sees it.
// OnClickPlay opens the same page but leaves arenaMode at its last value.
void LandingPage::OnClickChooseGame(bool arenaM) {
    PlayClick();
    arenaMode = arenaM;
    ShowPage(UIScreens::GarageScreen);
}

void LandingPage::OnClickOptions() {
    PlayClick();
    if (UIManager* ui = UIManager::Instance()) ui->ShowPopup(0, false);
}

void LandingPage::OnClickAchievements() {
    PlayClick();
    PlayGameCenterManager::Instance().ShowAchievementsUI();
}

void LandingPage::OnClickLeaderboard() {
    PlayClick();
    PlayGameCenterManager::Instance().ShowLeaderboardUI();
}

// The order matters: the game data is saved first, then the preferences are flushed, and only then
// is the application asked to quit.
void LandingPage::OnClickExit() {
    PlayClick();
    PlayerDataPersistant::Instance().SaveGameData();
    PlayerPrefs::Save();
    Log::Info("Exit from the landing menu");
    Application::Quit();
}

// Shared by the three link buttons. The name is looked up in the project settings; an empty
// address logs a warning and opens nothing, though the click has already been heard.
void LandingPage::OpenLink(std::string_view name) {
    PlayClick();
    const std::string& url = ProjectSettings::Current().Link(name);
    if (url.empty()) {
        Log::Warningf("No '{}' link in the project settings", name);
        return;
    }
    Application::OpenURL(url);
}

// These names must match the link names in the project settings, or the button only logs the
// warning.
void LandingPage::OnClickRate() { OpenLink(RATE_LINK); }
void LandingPage::MoreGame() { OpenLink(MORE_GAMES_LINK); }
void LandingPage::PrivacyPolicy() { OpenLink(PRIVACY_LINK); }

void LandingPage::SetActive(bool state) { gameObject()->SetActive(state); }

void LandingPage::OnClickSettings() {
    PlayClick();
    if (UIManager* ui = UIManager::Instance()) ui->ShowSettings();
}

}  // namespace game
