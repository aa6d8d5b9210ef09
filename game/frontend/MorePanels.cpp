/*
 * Switches between the indexed screens of one container and the separate multi-mode flow, so that
 * opening either hides the other. The two maps and the mode screen go through SetActive, while
 * MultiMode hides the container and shows the flow.
 */
#include "game/foundation/GameMessages.h"
#include "game/frontend/MorePanels.h"

#include <fmt/format.h>

#include "engine/core/Reflect.h"
#include "game/frontend/UIManager.h"
#include "game/multi/MultiModeUI.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/UIGaragePage.h"
#include "game/race/GameUtils.h"

namespace game {

TR_REGISTER_TYPE(MorePanels, MonoBehaviour) {
    TR_FIELD(screens);
    TR_FIELD(multiModeCanvas);
    TR_FIELD(bestScoreTexts);
    t.Handler<&MorePanels::SingleMap>(msg::SingleMap);
    t.Handler<&MorePanels::MultiMap>(msg::MultiMap);
    t.Handler<&MorePanels::SingleMode>(msg::SingleMode);
    t.Handler<&MorePanels::MultiMode>(msg::MultiMode);
    t.Handler<&MorePanels::HideAllMorePanels>(msg::HideAllMorePanels);
}

void MorePanels::ShowMultiFlow(bool shown) {
    if (MultiModeUI* flow = multiModeCanvas.Get()) flow->gameObject()->SetActive(shown);
}

void MorePanels::HideAllMorePanels() {
    gameObject()->SetActive(false);
    ShowMultiFlow(false);
}

void MorePanels::SetActive(int popupId, bool root) {
    gameObject()->SetActive(root);
    // With root false only the container is hidden; the flow and the screens' own active flags
    // stay as they were.
    if (!root) return;
    ShowMultiFlow(false);
    // Every screen is set, not just the wanted one, so an id that matches no index leaves them all
    // hidden.
    for (size_t i = 0; i < screens.size(); ++i)
        if (GameObject* screen = screens[i].Get()) screen->SetActive(static_cast<int>(i) == popupId);
}

void MorePanels::HideGarage() {
    if (UIGaragePage* garage = UIManager::GaragePage()) garage->gameObject()->SetActive(false);
}

void MorePanels::SingleMap() {
    HideGarage();
    SetActive(SINGLE_MAP, true);
}

void MorePanels::MultiMap() {
    HideGarage();
    SetActive(MULTI_MAP, true);
}

void MorePanels::SingleMode() {
    SetActive(MODE_SCREEN, true);
    const std::vector<int32_t>& scores = PlayerDataPersistant::Instance().gameModeScores;
    // A text without a stored score is formatted from 0: with two scores, the third text uses 0
    // instead of reading past the end.
    for (size_t i = 0; i < bestScoreTexts.size(); ++i)
        if (Text* text = bestScoreTexts[i].Get())
            text->SetText(fmt::format("Best: {0}", GameUtils::GetValueFormated(i < scores.size() ? scores[i] : 0)));
}

void MorePanels::MultiMode(bool init) {
    MultiModeUI* flow = multiModeCanvas.Get();
    // Set before the flow is activated, so that code run by its enabling already sees the new
    // value.
    if (flow) flow->gameOverMulti = !init;
    if (UIGaragePage* garage = UIManager::GaragePage()) garage->SetupObjectsForNewCamera();
    gameObject()->SetActive(false);
    ShowMultiFlow(true);
}

}  // namespace game
