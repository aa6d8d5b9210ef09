/*
 * Drives the buying and fitting of colours, stickers and rims for the car selected on the garage
 * page. Awake gathers buttons and previews; Refresh loads the buttons from the profile and resets
 * the selection. A picked button passes through HandleCustomization, which tries it on the preview
 * and then either writes it to the profile or asks for payment. The purchase, fitting and undo
 * steps find their item through custPanel, which names the slot of _selectedItem in use, so it has
 * to be set before they run.
 */
#include "game/foundation/GameMessages.h"
#include "game/progression/CarCustomizeManager.h"

#include "engine/core/Reflect.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/UIManager.h"
#include "game/progression/CarPreview.h"
#include "game/progression/CustomPanel.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/UICarCustomizeItem.h"
#include "game/progression/UICarUpgradeItem.h"
#include "game/progression/UIGaragePage.h"
#include "game/race/GameUtils.h"

namespace game {

// The button lists, the previews and the selection slots are not registered, because they are
// gathered at run time.
TR_REGISTER_TYPE(CarCustomizeManager, MonoBehaviour) {
    TR_FIELD(previewParent);
    TR_FIELD(customPanels);
    TR_FIELD(purchaseUI);
    TR_FIELD(backBtn);
    TR_FIELD(custCostText);
    TR_FIELD(upgradeIcon);
    TR_FIELD(stickers);
    TR_FIELD(rims);
    TR_FIELD(sp);
    TR_FIELD(spCust);
    TR_FIELD(CUST_PRICE);
    TR_FIELD(custPanel);
    t.Handler<&CarCustomizeManager::ResetValues>(msg::ResetValues);
    t.Handler<&CarCustomizeManager::ShowCustomizationUI>(msg::ShowCustomizationUI);
    t.Handler<&CarCustomizeManager::OnClickPurchaseCustomization>(msg::OnClickPurchaseCustomization);
    t.Handler<&CarCustomizeManager::BackFromPurchaseUI>(msg::BackFromPurchaseUI);
}

namespace {

// Emptying the list first keeps a repeated call from doubling its entries, and a missing tab
// leaves it empty. Without a panel handle the search starts at the tab's own object.
template <typename T>
void CollectFrom(const Handle<CustomPanel>& tab, std::vector<Handle<T>>& out) {
    out.clear();
    CustomPanel* panel = tab.Get();
    if (!panel) return;
    GameObject* root = panel->panel ? panel->panel.Get() : panel->gameObject();
    for (T* item : root->GetComponentsInChildren<T>(true)) out.emplace_back(item);
}

SoundManager* Sound() { return SoundManager::Instance(); }

}  // namespace

void CarCustomizeManager::CollectPreviews() {
    // The previews stand on the garage stage, outside the page's own layout.
    if (!previewParent) previewParent = GameObject::Find(PREVIEWS_NAME);
    // List position stands for the car: SelectedPreview uses the CarID number as index, so the
    // previews must be found in CarID order.
    carPreviews.clear();
    if (GameObject* parent = previewParent.Get())
        for (CarPreview* preview : parent->GetComponentsInChildren<CarPreview>(true)) carPreviews.emplace_back(preview);
}

// A shorter customPanels list is allowed; the item lists of the missing tabs are then left
// untouched.
void CarCustomizeManager::Awake() {
    CollectPreviews();
    if (customPanels.size() > 0) CollectFrom(customPanels[0], upgrades);
    if (customPanels.size() > 1) CollectFrom(customPanels[1], colorItems);
    if (customPanels.size() > 2) CollectFrom(customPanels[2], stickerItems);
    if (customPanels.size() > 3) CollectFrom(customPanels[3], rimItems);
}

void CarCustomizeManager::Start() {
    // A stage built after the page's canvas is found once the whole scene is awake.
    if (carPreviews.empty()) CollectPreviews();
    ShowCustomizationUI(0);
}

// The enclosing page is asked first, the global one only as a fallback. With neither, None is
// returned, which has the same value 0 as Car1, so callers then work on the first car.
CarID CarCustomizeManager::SelectedCarId() const {
    UIGaragePage* page = GetComponentInParent<UIGaragePage>(true);
    if (!page) page = UIGaragePage::GaragePage();
    return page ? page->SelectedCar().carID() : CarID::None;
}

CarPreview* CarCustomizeManager::SelectedPreview() const {
    // A negative id turns into a huge size_t here, so the one upper bound check below rejects it
    // too.
    const auto index = static_cast<size_t>(SelectedCarId());
    return index < carPreviews.size() ? carPreviews[index].Get() : nullptr;
}

// Colours are the default case, so the result is never null and callers may dereference it
// unchecked.
std::vector<Handle<UICarCustomizeItem>>* CarCustomizeManager::ItemsOf(CustomiztionType kind) {
    switch (kind) {
        case CustomiztionType::Sticker: return &stickerItems;
        case CustomiztionType::Rim: return &rimItems;
        default: return &colorItems;
    }
}

// Loads the buttons first and resets the selection last, so the highlight ends up on the fitted
// items and the buy block is closed. Call it again after the selected car changes, since nothing
// here watches for that.
void CarCustomizeManager::Refresh() {
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    const CarID car = SelectedCarId();
    const bool owned = profile.GetPlayerData(car).owned;
    for (const Handle<UICarUpgradeItem>& handle : upgrades) {
        UICarUpgradeItem* upgrade = handle.Get();
        if (!upgrade) continue;
        const int32_t id = upgrade->id();
        // With three icons, id 2 takes the last one and id 3 gets an empty handle.
        const Handle<Sprite> icon =
            id >= 0 && id < static_cast<int32_t>(upgradeIcon.size()) ? upgradeIcon[static_cast<size_t>(id)] : Handle<Sprite>();
        upgrade->SetProgress(profile.GetCarUpgradeValue(car, id), profile.GetMaxValue(car, id), owned, icon);
    }

    const PlayerCustomizeData& record = profile.GetPlayerData(car);
    CarPreview* preview = SelectedPreview();
    for (const Handle<UICarCustomizeItem>& handle : colorItems) {
        UICarCustomizeItem* item = handle.Get();
        if (!item) continue;
        const int32_t i = item->id();
        // White stands in when there is no preview or its palette is shorter than the item's id.
        Color colour = Color::white();
        if (preview && i < static_cast<int32_t>(preview->carClrs.size())) colour = preview->carClrs[static_cast<size_t>(i)];
        item->SetColorValue(colour, record.GetCustomizationValueByIndex(CustomiztionType::Color, i), i == record.currClr);
    }
    // Stickers and rims differ only in their lists and kind, so one lambda serves both; an id past
    // the end of the pictures gets an empty sprite handle.
    const auto fill = [&](std::vector<Handle<UICarCustomizeItem>>& items, const std::vector<Handle<Sprite>>& pictures,
                          CustomiztionType kind) {
        for (const Handle<UICarCustomizeItem>& handle : items) {
            UICarCustomizeItem* item = handle.Get();
            if (!item) continue;
            const int32_t i = item->id();
            const Handle<Sprite> picture =
                i < static_cast<int32_t>(pictures.size()) ? pictures[static_cast<size_t>(i)] : Handle<Sprite>();
            item->SetItemImage(picture, record.GetCustomizationValueByIndex(kind, i), i == record.GetCurrentItemByIndex(kind));
        }
    };
    fill(stickerItems, stickers, CustomiztionType::Sticker);
    fill(rimItems, rims, CustomiztionType::Rim);
    ResetValues();
    SetPurchaseBtn(false);
}

// Deselecting the old item before selecting the new one matters when both are the same: the item
// still ends up selected. A null item just clears the slot. The kind indexes the array directly,
// so it must lie between 0 and KINDS - 1.
void CarCustomizeManager::Select(CustomiztionType kind, UICarCustomizeItem* item) {
    Handle<UICarCustomizeItem>& slot = _selectedItem[static_cast<size_t>(kind)];
    if (UICarCustomizeItem* previous = slot.Get()) previous->SetSelected(false);
    slot = item;
    if (item) item->SetSelected(true);
}

// Moves the highlights only; the preview and the profile stay as they are. When no button carries
// the fitted id, that kind is left with no selection.
void CarCustomizeManager::ResetValues() {
    const PlayerCustomizeData& record = PlayerDataPersistant::Instance().GetPlayerData(SelectedCarId());
    for (int k = 0; k < KINDS; ++k) {
        const auto kind = static_cast<CustomiztionType>(k);
        std::vector<Handle<UICarCustomizeItem>>& items = *ItemsOf(kind);
        const int32_t fitted = record.GetCurrentItemByIndex(kind);
        UICarCustomizeItem* item = nullptr;
        for (const Handle<UICarCustomizeItem>& handle : items)
            if (handle && handle->id() == fitted) item = handle.Get();
        Select(kind, item);
    }
}

void CarCustomizeManager::ShowCustomizationUI(int id) {
    // This must come before custPanel changes, because the undo looks up the tried-on item through
    // the old value. A negative id skips the undo and closes all panels.
    if (id >= 0) RemoveUnownedCustomizations();
    // Panels count from the upgrades tab, kinds from the colours: panel 2 gives kind 1, and panel
    // 0 gives -1, for which SelectedItem returns null.
    custPanel = id - 1;
    for (size_t i = 0; i < customPanels.size(); ++i)
        if (CustomPanel* panel = customPanels[i].Get()) panel->SetActive(static_cast<int>(i) == id);
    SetPurchaseBtn(false);
}

UICarCustomizeItem* CarCustomizeManager::SelectedItem() const {
    if (custPanel < 0 || custPanel >= KINDS) return nullptr;
    return _selectedItem[static_cast<size_t>(custPanel)].Get();
}

void CarCustomizeManager::SetSelectedItem(UICarCustomizeItem* item) {
    if (custPanel < 0 || custPanel >= KINDS) return;
    Select(static_cast<CustomiztionType>(custPanel), item);
}

// Tries an item on and, if it is owned, fits it. custPanel is set first because SetSelectedItem
// and EquipCustomization both work on the slot it names.
void CarCustomizeManager::HandleCustomization(UICarCustomizeItem* item) {
    if (!item) return;
    // The item's own kind decides, whichever panel was recorded as open.
    custPanel = static_cast<int32_t>(item->customiztionType);
    SetSelectedItem(item);
    UpdateCustomization(item->customiztionType, item->id());
    if (item->Owned()) {
        EquipCustomization();
        return;
    }
    // UpdateCustomization has just hidden the buy block, so showing it has to come after that
    // call.
    SetPurchaseBtn(true);
    if (Text* cost = custCostText.Get()) cost->SetText(GameUtils::GetValueFormated(GetItemCost(*item)));
}

// The price grows with the item's id: at a unit price of 200, id 3 costs 600 and id 0 costs
// nothing. A kind without an entry in CUST_PRICE also costs 0.
int32_t CarCustomizeManager::GetItemCost(const UICarCustomizeItem& item) const {
    const auto kind = static_cast<size_t>(item.customiztionType);
    const int32_t unit = kind < CUST_PRICE.size() ? CUST_PRICE[kind] : 0;
    return unit * item.id();
}

// Changes only what the preview shows, not the profile. The buy block is closed before the preview
// is looked up, so that happens even for a car without one.
void CarCustomizeManager::UpdateCustomization(CustomiztionType kind, int32_t id) {
    SetPurchaseBtn(false);
    CarPreview* preview = SelectedPreview();
    if (!preview) return;
    if (kind == CustomiztionType::Sticker)
        preview->SetCurrSticker(id);
    else if (kind == CustomiztionType::Rim)
        preview->SetCurrRim(id);
    else
        preview->UpdateColor(id);
}

// Writes the selected item to the profile without checking that it is owned; the callers here do
// so or have just bought it.
void CarCustomizeManager::EquipCustomization() {
    UICarCustomizeItem* item = SelectedItem();
    if (!item) return;
    PlayerDataPersistant::Instance().SetCarCurrentCustomizationValue(SelectedCarId(), item->customiztionType, item->id());
}

void CarCustomizeManager::OnClickPurchaseCustomization() {
    if (SoundManager* sound = Sound()) sound->Click();
    UICarCustomizeItem* item = SelectedItem();
    if (!item) return;
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    const int32_t cost = GetItemCost(*item);
    // Too few coins: the method leaves before anything changes, so the item stays selected with
    // its price showing.
    if (!profile.CanAfford(static_cast<float>(cost))) {
        if (UIManager* ui = UIManager::Instance()) ui->ShowPurchaseScreen();
        return;
    }
    SetPurchaseBtn(false);
    profile.BuyItem(cost);
    // The button is marked by hand because Refresh is not run after a purchase.
    item->SetOwned(true);
    // Writes the bought flag and flushes it with the payment.
    profile.SetCarCustomizationValue(SelectedCarId(), item->customiztionType, item->id(), true);
    EquipCustomization();
}

// Undoes a try-on. An owned item needs no undoing, since picking it already fitted it.
void CarCustomizeManager::RemoveUnownedCustomizations() {
    UICarCustomizeItem* item = SelectedItem();
    if (!item || item->Owned()) return;
    const CustomiztionType kind = item->customiztionType;
    const int32_t fitted = PlayerDataPersistant::Instance().GetPlayerData(SelectedCarId()).GetCurrentItemByIndex(kind);
    UICarCustomizeItem* fittedItem = nullptr;
    for (const Handle<UICarCustomizeItem>& handle : *ItemsOf(kind))
        if (handle && handle->id() == fitted) fittedItem = handle.Get();
    SetSelectedItem(fittedItem);
    // Runs even when no button matches the fitted id, so the preview returns to the profile's
    // value regardless.
    UpdateCustomization(kind, fitted);
}

void CarCustomizeManager::BackFromPurchaseUI() {
    if (SoundManager* sound = Sound()) sound->Click();
    if (UIManager* ui = UIManager::Instance()) ui->ShowPage(UIScreens::FirstLand);
}

// Either handle may be unset; the other object is still switched.
void CarCustomizeManager::SetPurchaseBtn(bool v) {
    if (GameObject* block = purchaseUI.Get()) block->SetActive(v);
    if (GameObject* back = backBtn.Get()) back->SetActive(!v);
}

}  // namespace game
