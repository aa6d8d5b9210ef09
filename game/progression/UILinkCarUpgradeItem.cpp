/*
 * Titles an upgrade's label once, on Awake, from the object's position among its siblings, so the
 * order in the hierarchy decides the text.
 */
#include "game/progression/UILinkCarUpgradeItem.h"

#include "engine/core/Reflect.h"
#include "game/progression/UICarUpgradeItem.h"

namespace game {

TR_REGISTER_TYPE(UILinkCarUpgradeItem, MonoBehaviour) {
    TR_FIELD(titleTxt);
    TR_FIELD(progressBar);
}

void UILinkCarUpgradeItem::Awake() {
    if (Text* title = titleTxt.Get()) title->SetText(UICarUpgradeItem::Title(transform()->GetSiblingIndex()));
}

}  // namespace game
