/*
 * Switches a tab between open and closed by changing its icon and its panel object together. No
 * separate flag is kept: IsOpen reads the object's own active state, so hiding a parent does not
 * change the answer.
 */
#include "game/progression/CustomPanel.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(CustomPanel, MonoBehaviour) {
    TR_FIELD(selectIcon);
    TR_FIELD(sp);
    TR_FIELD(panel);
}

void CustomPanel::SetActive(bool v) {
    if (Image* icon = selectIcon.Get()) {
        const size_t look = v ? 1 : 0;
        if (look < sp.size())
            icon->sprite = sp[look];
        else
            icon->gameObject()->SetActive(v);  // a tab without its two looks marks the open one
    }
    GameObject* shown = panel ? panel.Get() : gameObject();
    shown->SetActive(v);
}

bool CustomPanel::IsOpen() const {
    const GameObject* shown = panel ? panel.Get() : gameObject();
    return shown->activeSelf();
}

}  // namespace game
