/*
 * Hides the notes of bought worlds on each enabling; entry 0 asks about world 1, and a hidden note
 * is not shown again here.
 */
#include "game/frontend/MorePanelText.h"

#include "engine/core/Reflect.h"
#include "game/frontend/MapPage.h"

namespace game {

TR_REGISTER_TYPE(MorePanelText, MonoBehaviour) { TR_FIELD(text); }

void MorePanelText::OnEnable() {
    for (size_t i = 0; i < text.size() && i < 2; ++i)
        if (GameObject* note = text[i].Get(); note && MapPage::WorldBought(static_cast<int32_t>(i) + 1))
            note->SetActive(false);
}

}  // namespace game
