/*
 * Dresses a car model from a profile record or from single choices made in the garage. Colour is
 * written to the body's material, while rims and stickers are child objects switched on and off by
 * index. Enabling the object applies the selected car's record again, which replaces anything only
 * tried on.
 */
#include "game/progression/CarPreview.h"

#include "engine/core/Reflect.h"
#include "engine/render/Material.h"
#include "game/progression/CarCustomizeManager.h"
#include "game/progression/Item.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/StickerSet.h"
#include "game/progression/UIGaragePage.h"

namespace game {

TR_REGISTER_TYPE(CarPreview, MonoBehaviour) {
    TR_FIELD(rend);
    TR_FIELD(carClrs);
    TR_FIELD(rims);
    TR_FIELD(stickerSet);
    TR_FIELD(_currRim);
    TR_FIELD(_currSticker);
}

namespace {

// Only the old and the new set are touched. With three sets, v = 5 hides the current one and
// stores 5; the next call finds 5 invalid, hides nothing and shows its own set. When v equals
// current, the set is simply switched on again.
template <typename T>
void ShowSet(std::vector<Handle<T>>& sets, int32_t& current, int32_t v) {
    const auto valid = [&](int32_t i) { return i >= 0 && i < static_cast<int32_t>(sets.size()); };
    if (valid(current) && current != v)
        if (T* shown = sets[static_cast<size_t>(current)].Get()) shown->SetActive(false);
    current = v;
    if (valid(v))
        if (T* next = sets[static_cast<size_t>(v)].Get()) next->SetActive(true);
}

// Destroys the other sets but keeps their list entries, so indices do not shift. A keep value
// outside the list destroys them all.
template <typename T>
void KeepOnly(std::vector<Handle<T>>& sets, int32_t keep) {
    for (size_t i = 0; i < sets.size(); ++i)
        if (static_cast<int32_t>(i) != keep)
            if (T* set = sets[i].Get()) Object::Destroy(set->gameObject());
}

}  // namespace

// Lists filled in the scene win; only empty ones are gathered from the children, whose order then
// defines the rim and sticker indices.
void CarPreview::Awake() {
    if (rims.empty())
        for (Item* set : gameObject()->GetComponentsInChildren<Item>(true)) rims.emplace_back(set);
    if (stickerSet.empty())
        for (StickerSet* set : gameObject()->GetComponentsInChildren<StickerSet>(true)) stickerSet.emplace_back(set);
}

void CarPreview::OnEnable() {
    if (UIGaragePage* page = UIGaragePage::GaragePage()) ApplyCustomizations(page->SelectedCar().carID());
}

void CarPreview::ApplyCustomizations(CarID carId) {
    const PlayerCustomizeData& record = PlayerDataPersistant::Instance().GetPlayerData(carId);
    // The model's own palette serves when the page, the manager or the preview for carId is
    // missing.
    const std::vector<Color>* palette = &carClrs;
    if (UIGaragePage* page = UIGaragePage::GaragePage())
        if (CarCustomizeManager* manager = page->carCustomize.Get()) {
            const auto index = static_cast<size_t>(carId);
            if (index < manager->carPreviews.size())
                if (CarPreview* owner = manager->carPreviews[index].Get()) palette = &owner->carClrs;
        }
    if (record.currClr >= 0 && record.currClr < static_cast<int32_t>(palette->size()))
        UpdateColor((*palette)[static_cast<size_t>(record.currClr)]);
    SetCurrRim(record.currRim);
    SetCurrSticker(record.currSticker);
}

void CarPreview::UpdateColor(int32_t index) {
    if (index >= 0 && index < static_cast<int32_t>(carClrs.size())) UpdateColor(carClrs[static_cast<size_t>(index)]);
}

void CarPreview::UpdateColor(const Color& colour) {
    if (Renderer* body = rend.Get())
        if (Material* material = body->material()) material->SetColor(CLR, colour);
}

Color CarPreview::PaintColour() {
    Renderer* body = rend.Get();
    Material* material = body ? body->material() : nullptr;
    return material ? material->GetColor(CLR) : Color::white();
}

void CarPreview::SetCurrRim(int32_t v) { ShowSet(rims, _currRim, v); }

void CarPreview::SetCurrSticker(int32_t v) { ShowSet(stickerSet, _currSticker, v); }

void CarPreview::RemoveUselessStuff(int32_t rimID, int32_t stickerId) {
    KeepOnly(rims, rimID);
    KeepOnly(stickerSet, stickerId);
}

}  // namespace game
