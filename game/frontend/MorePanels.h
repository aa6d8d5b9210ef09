#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

class MultiModeUI;

// The panels between the garage and the race: screen 0 the single-mode world map, 1 the mode
// screen, 2 the multi-mode world map; and the multi-mode flow.
class MorePanels : public engine::MonoBehaviour {
public:
    static constexpr int SINGLE_MAP = 0;
    static constexpr int MODE_SCREEN = 1;
    static constexpr int MULTI_MAP = 2;

    void HideAllMorePanels();
    // Itself shown = root; when root, the multi-mode flow hidden and only screens[popupId] shown.
    void SetActive(int popupId, bool root);
    void SingleMap();
    void MultiMap();
    // The mode screen with the best score of modes 0 to 2.
    void SingleMode();
    void MultiMode(bool init);

    std::vector<engine::Handle<engine::GameObject>> screens;
    engine::Handle<MultiModeUI> multiModeCanvas;
    std::vector<engine::Handle<engine::Text>> bestScoreTexts;  // one per mode 0 to 2

private:
    static void HideGarage();
    void ShowMultiFlow(bool shown);
};

}  // namespace game
