#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"
#include "game/progression/CarID.h"
#include "game/progression/CustomiztionType.h"

namespace game {

class CarPreview;
class CustomPanel;
class UICarCustomizeItem;
class UICarUpgradeItem;

// The garage's customisation part: four panels (upgrades, colours, stickers, rims), the item
// buy block and one preview per car. Picking an item shows it on the preview; a bought item is
// fitted at once, an unbought one shows its price, and leaving its panel puts the fitted one back.
class CarCustomizeManager : public engine::MonoBehaviour {
public:
    static constexpr int32_t KINDS = 3;
    static constexpr const char* PREVIEWS_NAME = "GaragePreviews";  // looked up when previewParent is unset

    void Awake() override;
    void Start() override;
    // The previews below previewParent (found by PREVIEWS_NAME when unset).
    void CollectPreviews();

    // Fills every button from the selected car's profile record: upgrade levels, maxima, the
    // car's owned flag and icons; bought flags, pictures and the fitted item of each kind.
    void Refresh();
    // The selected item of each kind becomes the fitted one.
    void ResetValues();
    // Opens panel id (0 upgrades, 1 colours, 2 stickers, 3 rims) and closes the others.
    void ShowCustomizationUI(int id);

    UICarCustomizeItem* SelectedItem() const;
    void SetSelectedItem(UICarCustomizeItem* item);
    void HandleCustomization(UICarCustomizeItem* item);
    int32_t GetItemCost(const UICarCustomizeItem& item) const;
    void UpdateCustomization(CustomiztionType kind, int32_t id);
    void EquipCustomization();
    void OnClickPurchaseCustomization();
    void RemoveUnownedCustomizations();
    void BackFromPurchaseUI();

    // The item buy block shown, the back button hidden, or the other way round.
    void SetPurchaseBtn(bool v);
    void SetActive(bool v) { gameObject()->SetActive(v); }
    CarPreview* SelectedPreview() const;
    int32_t custPanelIndex() const { return custPanel; }

    std::vector<engine::Handle<UICarUpgradeItem>> upgrades;
    std::vector<engine::Handle<UICarCustomizeItem>> colorItems;
    std::vector<engine::Handle<UICarCustomizeItem>> stickerItems;
    std::vector<engine::Handle<UICarCustomizeItem>> rimItems;
    engine::Handle<engine::GameObject> previewParent;
    std::vector<engine::Handle<CustomPanel>> customPanels;  // 0 upgrades, 1 colours, 2 stickers, 3 rims
    engine::Handle<engine::GameObject> purchaseUI;
    engine::Handle<engine::GameObject> backBtn;
    engine::Handle<engine::Text> custCostText;
    std::vector<engine::Handle<CarPreview>> carPreviews;
    std::vector<engine::Handle<engine::Sprite>> upgradeIcon;
    std::vector<engine::Handle<engine::Sprite>> stickers;
    std::vector<engine::Handle<engine::Sprite>> rims;
    std::vector<engine::Handle<engine::Sprite>> sp;      // tab icon: [0] closed, [1] open
    std::vector<engine::Handle<engine::Sprite>> spCust;  // price tag: [0] not bought, [1] bought
    std::vector<int32_t> CUST_PRICE{100, 100, 200};      // unit price per kind, coins

    int32_t custPanel = -1;  // kind of the open panel; -1 for the upgrades panel

private:
    std::vector<engine::Handle<UICarCustomizeItem>>* ItemsOf(CustomiztionType kind);
    CarID SelectedCarId() const;
    void Select(CustomiztionType kind, UICarCustomizeItem* item);

    std::array<engine::Handle<UICarCustomizeItem>, KINDS> _selectedItem;
};

}  // namespace game
