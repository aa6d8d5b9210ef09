#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

class UIPlayerBarMult;

// One player's panel on the multi-mode match screen.
class UIPlayerInfoMul : public engine::MonoBehaviour {
public:
    static constexpr int32_t DUMMY_LEVEL_MIN = 4;  // random upgrade bars, inclusive
    static constexpr int32_t DUMMY_LEVEL_MAX = 9;

    float timeReached() const { return _timeReached; }
    // Stores the time and shows it as minutes, seconds and tenths.
    void SettimeReached(float seconds);

    // Bar i shows the selected garage car's level of stat i.
    void Refresh();
    // Bar i shows a random level.
    void Dummy();
    // Shows the winner's or the loser's background (and the badge for the winner).
    void ShowOutcome(bool winner, engine::Sprite* background);
    void HideOutcome();

    engine::Handle<engine::Text> pNameText;
    engine::Handle<engine::Text> pCountryText;
    engine::Handle<engine::Text> pLevelText;
    engine::Handle<engine::Text> worldText;
    engine::Handle<engine::Text> multiTimeText;
    engine::Handle<engine::Image> playerImg;  // the avatar
    std::vector<engine::Handle<UIPlayerBarMult>> playerUpgradeData;  // one per car stat
    engine::Handle<engine::Image> winnerScreen;
    engine::Handle<engine::GameObject> winnderObj;  // winner badge
    float _timeReached = 0.0f;                      // s

private:
    static engine::Sprite* UpgradeIcon(size_t stat);
};

}  // namespace game
