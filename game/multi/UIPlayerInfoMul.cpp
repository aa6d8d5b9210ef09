#include "game/multi/UIPlayerInfoMul.h"

#include "engine/core/Reflect.h"
#include "game/race/GameUtils.h"

namespace game {

TR_REGISTER_TYPE(UIPlayerInfoMul, MonoBehaviour) {
    TR_FIELD(pNameText);
    TR_FIELD(pCountryText);
    TR_FIELD(pLevelText);
    TR_FIELD(worldText);
    TR_FIELD(multiTimeText);
    TR_FIELD(playerImg);
    TR_FIELD(winnerScreen);
    TR_FIELD(winnderObj);
    TR_STATE(_timeReached);
}

void UIPlayerInfoMul::SettimeReached(float seconds) {
    _timeReached = seconds;
    if (Text* text = multiTimeText.Get()) text->SetText(GameUtils::MMSSFF(seconds));
}

}  // namespace game
