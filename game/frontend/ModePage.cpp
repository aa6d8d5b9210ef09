/*
 * Passes the mode screen's two buttons on: the chosen mode goes to UIManager as the traffic
 * direction, and back reopens a world map through MorePanels. Each handler plays the click first
 * and skips a manager that is absent.
 */
#include "game/foundation/GameMessages.h"
#include "game/frontend/ModePage.h"

#include "engine/core/Reflect.h"
#include "game/frontend/LandingPage.h"
#include "game/frontend/MorePanels.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/UIManager.h"

namespace game {

TR_REGISTER_TYPE(ModePage, MonoBehaviour) {
    t.Handler<&ModePage::OnClickMode>(msg::OnClickMode);
    t.Handler<&ModePage::OnClickBack>(msg::OnClickBack);
}

void ModePage::OnClickMode(int mode) {
    if (SoundManager* sound = SoundManager::Instance()) sound->Click();
    if (UIManager* ui = UIManager::Instance()) ui->SetTrafficDirection(mode);
}

void ModePage::OnClickBack() {
    if (SoundManager* sound = SoundManager::Instance()) sound->Click();
    UIManager* ui = UIManager::Instance();
    if (MorePanels* panels = ui ? ui->morePanels.Get() : nullptr) {
        // The static arenaMode flag, not the screen itself, decides which of the two maps back
        // leads to.
        if (LandingPage::arenaMode)
            panels->MultiMap();
        else
            panels->SingleMap();
    }
}

}  // namespace game
