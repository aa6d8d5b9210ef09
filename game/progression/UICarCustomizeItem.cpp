#include "game/progression/UICarCustomizeItem.h"

#include "engine/core/Reflect.h"
#include "game/frontend/SoundManager.h"
#include "game/progression/CarCustomizeManager.h"

namespace game {

TR_REGISTER_TYPE(UICarCustomizeItem, MonoBehaviour) {
    t.Field("customiztionType", &UICarCustomizeItem::customiztionType);
    t.Field("ImgCustomize", &UICarCustomizeItem::ImgCustomize);
    t.Field("buyIcon", &UICarCustomizeItem::buyIcon);
    t.Field("selectIcon", &UICarCustomizeItem::selectIcon);
    t.Field("_owned", &UICarCustomizeItem::_owned);
    t.Handler<&UICarCustomizeItem::OnClick>("OnClick");
}

CarCustomizeManager* UICarCustomizeItem::Manager() const { return GetComponentInParent<CarCustomizeManager>(true); }

void UICarCustomizeItem::SetOwned(bool owned) {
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
