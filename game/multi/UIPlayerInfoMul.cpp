/*
 * Holds the widgets of one player's panel and keeps the race time both as a number and as text.
 */
#include "game/multi/UIPlayerInfoMul.h"

#include "engine/core/Reflect.h"
#include "game/race/GameUtils.h"

namespace game {

TR_REGISTER_TYPE(UIPlayerInfoMul, MonoBehaviour) {
    t.Field("pNameText", &UIPlayerInfoMul::pNameText);
    t.Field("pCountryText", &UIPlayerInfoMul::pCountryText);
    t.Field("pLevelText", &UIPlayerInfoMul::pLevelText);
    t.Field("worldText", &UIPlayerInfoMul::worldText);
    t.Field("multiTimeText", &UIPlayerInfoMul::multiTimeText);
    t.Field("playerImg", &UIPlayerInfoMul::playerImg);
    t.Field("winnerScreen", &UIPlayerInfoMul::winnerScreen);
    t.Field("winnderObj", &UIPlayerInfoMul::winnderObj);
    t.Field("_timeReached", &UIPlayerInfoMul::_timeReached);
}

// The unformatted seconds are kept for timeReached(), so comparing times does not depend on the
// rounded display. The number is stored even when no text is assigned.
void UIPlayerInfoMul::SettimeReached(float seconds) {
    _timeReached = seconds;
    if (Text* text = multiTimeText.Get()) text->SetText(GameUtils::MMSSFF(seconds));
}

}  // namespace game
