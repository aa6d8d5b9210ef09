/*
 * Shows one pop-up at a time inside a container and passes its buttons and dropdowns on to the UI
 * manager, the in-race page and the quality settings. SetPanelActive records whether the pop-up
 * was opened from the race, and OnClickBack reads that flag later to decide whether closing also
 * resumes. The quality dropdown's index and the engine's level are different scales, converted in
 * ChangeQualityLevel and back in QualityLevel.
 */
#include "game/foundation/GameMessages.h"
#include "game/frontend/PopupsMan.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/input/Input.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/UIManager.h"
#include "game/race/GamePlay.h"
#include "game/race/InGameUIPage.h"

namespace game {

TR_REGISTER_TYPE(PopupsMan, MonoBehaviour) {
    TR_FIELD(popups);
    TR_FIELD(gamePauseBtns);
    TR_FIELD(controlDropDown);
    TR_FIELD(qualityDropDown);
    TR_FIELD(tiltModeLabel);
    TR_FIELD(keysModeLabel);
    TR_STATE(_fromGame);
    t.Handler<&PopupsMan::ChangeQualityLevel>(msg::ChangeQualityLevel);
    t.Handler<&PopupsMan::OnClickInputMode>(msg::OnClickInputMode);
    t.Handler<&PopupsMan::OnClickBack>(msg::OnClickBack);
    t.Handler<&PopupsMan::OnClickSettings>(msg::OnClickSettings);
    t.Handler<&PopupsMan::OnClickQuitResume>(msg::OnClickQuitResume);
    t.Handler<&PopupsMan::OnClickHome>(msg::OnClickHome);
}

namespace {

void PlayPopupClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->Click();
}

InGameUIPage* InGamePage() {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->inGamePage.Get() : nullptr;
}

}  // namespace

void PopupsMan::OnEnable() {
    // Option 0 is renamed on each enabling, so a tilt device that has come or gone since is
    // noticed. The empty test guards options[0].
    if (Dropdown* control = controlDropDown.Get(); control && !control->options.empty()) {
        control->options[0].text = Input::accelerometerPresent() ? tiltModeLabel : keysModeLabel;
        control->RefreshShownValue();
    }
    // Showing the stored choices must not count as the player choosing them.
    if (Dropdown* control = controlDropDown.Get())
        if (UIManager* ui = UIManager::Instance()) control->SetValueWithoutNotify(ui->InputMode());
    if (Dropdown* quality = qualityDropDown.Get()) quality->SetValueWithoutNotify(QualityLevel());
}

void PopupsMan::SetFromGamePlay(bool fromGame) {
    _fromGame = fromGame;
    for (const Handle<GameObject>& button : gamePauseBtns)
        if (GameObject* go = button.Get()) go->SetActive(fromGame);
}

int PopupsMan::QualityLevel() {
    // The choice offers three of the six levels; the others read as the nearest of them, so that
    // the engine's default level 3 does not show as "Low".
    const int level = QualitySettings::GetQualityLevel();
    // Levels 0 and 1 give 0, levels 2 and 3 give 1, and 4 or more gives 2.
    return level >= 4 ? 2 : (level >= 2 ? 1 : 0);
}

void PopupsMan::TellCarShadow(int level) {
    GamePlay* gamePlay = GamePlay::Instance();
    PlayerMovement* car = gamePlay ? gamePlay->player.Get() : nullptr;
    // The argument is true for every level except 5. Without a player car nothing is sent.
    if (car)
        car->gameObject()->BroadcastMessage(msg::ActivateShadow, MessageArg(level != 5),
                                            SendMessageOptions::DontRequireReceiver);
}

void PopupsMan::ChangeQualityLevel(int index) {
    // Index 2 becomes level 5, 1 becomes 2 and 0 stays 0. QualityLevel turns these back into the
    // same index, so the two mappings must be changed together.
    const int level = index == 2 ? 5 : (index == 1 ? 2 : index);
    // Compares engine levels, not dropdown indexes: at level 3 the dropdown shows 1, yet choosing
    // 1 still sets level 2.
    if (level != QualitySettings::GetQualityLevel()) {
        QualitySettings::SetQualityLevel(level);
        TellCarShadow(level);
    }
    Log::Infof("Quality Level is {0}", QualityLevel());
}

void PopupsMan::OnClickInputMode(int mode) {
    PlayPopupClick();
    if (UIManager* ui = UIManager::Instance()) ui->SetInputMode(mode);
}

void PopupsMan::SetPanelActive(int index, bool fromGame) {
    // The flag and the in-race buttons are settled before the container is activated, so its
    // OnEnable runs with them in place.
    SetFromGamePlay(fromGame);
    gameObject()->SetActive(true);
    for (size_t i = 0; i < popups.size(); ++i)
        if (GameObject* go = popups[i].Get()) go->SetActive(static_cast<int>(i) == index);
}

void PopupsMan::OnClickBack() {
    PlayPopupClick();
    gameObject()->SetActive(false);
    // For a pop-up opened from the race, back counts as resume, never as quit.
    if (_fromGame) OnClickQuitResume(false);
}

void PopupsMan::OnClickQuitResume(bool quit) {
    PlayPopupClick();
    if (quit) {
        if (UIManager* ui = UIManager::Instance()) ui->QuitFromGame();
    } else if (InGameUIPage* page = InGamePage()) {
        page->OnClickResume();
    }
    gameObject()->SetActive(false);
}

void PopupsMan::OnClickHome() {
    if (InGameUIPage* page = InGamePage()) page->OnClickHome();
}

void PopupsMan::OnClickSettings() {
    PlayPopupClick();
    if (UIManager* ui = UIManager::Instance()) ui->ShowSettings();
}

}  // namespace game
