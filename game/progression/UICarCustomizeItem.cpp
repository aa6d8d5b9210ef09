/*
 * Shows one garage item's picture, price tag and selection frame, and passes its click to the
 * customize manager above it. The two setters that take a picture differ only in tinting the image
 * or replacing its sprite; both then go through SetOwned and SetSelected. The item decides nothing
 * about buying or fitting.
 */
#include "game/foundation/GameMessages.h"
#include "game/progression/UICarCustomizeItem.h"

#include "engine/core/Reflect.h"
#include "game/frontend/SoundManager.h"
#include "game/progression/CarCustomizeManager.h"

namespace game {

TR_REGISTER_TYPE(UICarCustomizeItem, MonoBehaviour) {
    TR_FIELD(customiztionType);
    TR_FIELD(ImgCustomize);
    TR_FIELD(buyIcon);
    TR_FIELD(selectIcon);
    TR_FIELD(_owned);
    t.Handler<&UICarCustomizeItem::OnClick>(msg::OnClick);
}

CarCustomizeManager* UICarCustomizeItem::Manager() const { return GetComponentInParent<CarCustomizeManager>(true); }

void UICarCustomizeItem::SetOwned(bool owned) {
    // Stored before the early return, so Owned() is right even when the tag or the manager is
    // absent.
    _owned = owned;
    Image* tag = buyIcon.Get();
    CarCustomizeManager* manager = Manager();
    if (!tag || !manager) return;
    const size_t look = owned ? 1 : 0;
    if (look < manager->spCust.size()) tag->sprite = manager->spCust[look];
}

void UICarCustomizeItem::SetSelected(bool selected) {
    if (GameObject* frame = selectIcon.Get()) frame->SetActive(selected);
}

bool UICarCustomizeItem::Selected() const {
    // The frame's active flag is the only record of the selection; an item without a frame never
    // counts as selected.
    const GameObject* frame = selectIcon.Get();
    return frame && frame->activeSelf();
}

void UICarCustomizeItem::SetColorValue(const Color& colour, bool owned, bool selected) {
    if (Image* image = ImgCustomize.Get()) image->color = colour;
    SetOwned(owned);
    SetSelected(selected);
}

void UICarCustomizeItem::SetItemImage(const Handle<Sprite>& sprite, bool owned, bool selected) {
    if (Image* image = ImgCustomize.Get()) image->sprite = sprite;
    SetOwned(owned);
    SetSelected(selected);
}

void UICarCustomizeItem::OnClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->Click();
    if (CarCustomizeManager* manager = Manager()) manager->HandleCustomization(this);
}

}  // namespace game
