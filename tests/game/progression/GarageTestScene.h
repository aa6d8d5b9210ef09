/*
 * Builds a complete garage in memory for the tests that derive from it, over a real profile file.
 * The constructor opens the store, drops any profile kept from before and then calls Build, in
 * that order, because the profile loads from the store while Build wakes the objects. Build keeps
 * its main objects inactive while it connects them, then wakes the car list, the canvas and the
 * page one after another. Tests act through the page and the manager, look at results through the
 * pointers and small helpers, and use ReadFileAsIs to see what has reached the disk.
 */
#pragma once

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/UIManager.h"
#include "game/progression/CarCustomizeManager.h"
#include "game/progression/CarPreview.h"
#include "game/progression/CustomPanel.h"
#include "game/progression/Item.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/StickerSet.h"
#include "game/progression/UICarCustomizeItem.h"
#include "game/progression/UICarUpgradeItem.h"
#include "game/progression/UIGaragePage.h"
#include "game/progression/UILinkCarUpgradeItem.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerMovement.h"
#include "support/HeadlessFixture.h"

namespace testsupport {

// The garage of three cars (free, 1000 and 5000 coins, levels 1 of maxima 3) on a profile file:
// the screen manager, the race controller's car list, the page with its four panels (5 upgrades,
// 15 colours, 9 stickers, 4 rims) and one preview per car.
class GarageTestScene : public HeadlessTest {
protected:
    static constexpr int CARS = 3;
    static constexpr int COSTS[CARS] = {0, 1000, 5000};

    // The file name joins the given name, the running test and the process id, so tests running
    // side by side do not share a profile.
    explicit GarageTestScene(const std::string& profileName = "garage") {
        _path = ::testing::TempDir() + "tr_" + profileName + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(getpid()) +
                ".db";  // other checkouts run the same tests at the same time
        // Removes what a run that ended early may have left under the same name, so the profile
        // starts empty.
        std::remove(_path.c_str());
        OpenStore();
        // The profile is a single shared instance; without this it would still hold the coins and
        // records of the test before.
        game::PlayerDataPersistant::ResetInstance();
        Build();
    }
    ~GarageTestScene() override {
        // The profile goes first, while its store is still in place. Then PlayerPrefs lets go of
        // the store, which the member itself closes after this body has run.
        game::PlayerDataPersistant::ResetInstance();
        engine::PlayerPrefs::SetStore(nullptr);
        std::remove(_path.c_str());
    }

    void OpenStore() {
        // The assignment below destroys the store held until now, so PlayerPrefs must not point at
        // it any more. This is what allows a test to call OpenStore again.
        engine::PlayerPrefs::SetStore(nullptr);
        _store = engine::PreferenceStore::OpenFile(_path);
        engine::PlayerPrefs::SetStore(_store.get());
    }
    // What a new process would read from the file now, without this one saving anything more.
    std::unique_ptr<engine::PreferenceStore> ReadFileAsIs() const { return engine::PreferenceStore::OpenFile(_path); }

    game::PlayerDataPersistant& Profile() { return game::PlayerDataPersistant::Instance(); }
    game::PlayerCustomizeData& Record(int car) { return Profile().GetPlayerData(static_cast<game::CarID>(car)); }
    // Any kind other than colour and sticker falls through to the rims. The id is used directly as
    // an index, so it must lie within the panel's item count.
    game::UICarCustomizeItem* ItemOf(game::CustomiztionType kind, int id) {
        auto& list = kind == game::CustomiztionType::Color     ? manager->colorItems
                     : kind == game::CustomiztionType::Sticker ? manager->stickerItems
                                                               : manager->rimItems;
        return list[static_cast<size_t>(id)].Get();
    }
    engine::Color PreviewColour(int car) { return previews[static_cast<size_t>(car)]->PaintColour(); }
    engine::Color Palette(int car, int colour) {
        return previews[static_cast<size_t>(car)]->carClrs[static_cast<size_t>(colour)];
    }

    game::UIManager* ui = nullptr;
    game::GamePlay* gamePlay = nullptr;
    game::GameCore* core = nullptr;
    game::UIGaragePage* page = nullptr;
    game::CarCustomizeManager* manager = nullptr;
    // These pointers own nothing; the objects belong to the scene, and Build fills the lists in
    // car order so that one index serves all of them.
    std::vector<game::CarPreview*> previews;
    std::vector<engine::GameObject*> carTemplates;
    std::vector<engine::Text*> coinTexts;
    engine::Text* levelText = nullptr;
    engine::Image* levelBar = nullptr;
    engine::GameObject* itemBuyBlock = nullptr;
    engine::Text* itemCost = nullptr;
    engine::GameObject* carBuyBlock = nullptr;

private:
    void Build();
    // Components added to an inactive object do not wake yet, which gives Build time to assign the
    // references they need.
    engine::GameObject* Inactive(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject* go = Make(name, parent);
        go->SetActive(false);
        return go;
    }

    std::string _path;
    std::unique_ptr<engine::PreferenceStore> _store;
    // Owns the materials the renderers only point to. Holding them by pointer keeps their
    // addresses fixed while the vector grows.
    std::vector<std::unique_ptr<engine::Material>> _materials;
};

// The steps depend on each other: templates before the car list, previews before the page that
// refers to them, and the waking at the very end.
inline void GarageTestScene::Build() {
    using namespace game;
    core = Make("Core")->AddComponent<GameCore>();

    for (int i = 0; i < CARS; ++i) {
        engine::GameObject* t = MakeTemplate("Car" + std::to_string(i));
        auto* car = t->AddComponent<PlayerMovement>();
        // Five levels of 1, ownership for car 0 only, five maxima of 3, three empty lists and 0
        // for each fitted item.
        car->customizationData = PlayerCustomizeData(static_cast<CarID>(i), 1, 1, 1, 1, 1, i == 0, 3, 3, 3, 3, 3, {},
                                                     {}, {}, 0, 0, 0);
        carTemplates.push_back(t);
    }
    engine::GameObject* race = Inactive("GamePlay");
    gamePlay = race->AddComponent<GamePlay>();
    for (int i = 0; i < CARS; ++i) {
        CarData data;
        // The list refers to the controller on the template itself, so the id and the starting
        // values come from there.
        data.car = carTemplates[static_cast<size_t>(i)]->GetComponent<PlayerMovement>();
        data._name = "Car" + std::to_string(i);
        data.cost = COSTS[i];
        gamePlay->playerCars.push_back(data);
    }

    engine::GameObject* canvas = Inactive("Canvas");
    ui = canvas->AddComponent<UIManager>();
    for (int i = 0; i < 2; ++i) coinTexts.push_back(Make("Coins" + std::to_string(i), canvas)->AddComponent<engine::Text>());
    for (engine::Text* t : coinTexts) ui->coinCountText.emplace_back(t);
    levelText = Make("Level", canvas)->AddComponent<engine::Text>();
    levelBar = Make("LevelBar", canvas)->AddComponent<engine::Image>();
    ui->playerLevelText = levelText;
    ui->levelProgressBar = levelBar;

    // Previews.
    engine::GameObject* stage = Make("Previews");
    for (int i = 0; i < CARS; ++i) {
        engine::GameObject* go = Inactive("Preview" + std::to_string(i), stage);
        auto* preview = go->AddComponent<CarPreview>();
        engine::GameObject* body = Make("Body", go);
        auto* renderer = body->AddComponent<engine::MeshRenderer>();
        // Each preview gets a material of its own, so painting one car leaves the others as they
        // are.
        _materials.push_back(std::make_unique<engine::Material>("Paint"));
        renderer->SetSharedMaterial(_materials.back().get());
        preview->rend = renderer;
        // Red rises with the colour and blue falls with the car, so no two entries are alike:
        // colour 7 of car 0 is 0.35, 0.5, 1.0 and colour 4 of car 1 is 0.2, 0.5, 0.95.
        for (int c = 0; c < PlayerDataPersistant::CLR_COUNT; ++c)
            preview->carClrs.emplace_back(0.05f * static_cast<float>(c), 0.5f, 1.0f - 0.05f * static_cast<float>(i));
        // Only the first set is shown, in step with the 0 the templates give as the fitted rim;
        // the stickers below follow the same rule.
        for (int r = 0; r < 4; ++r) Make("Rims" + std::to_string(r), body)->AddComponent<Item>()->gameObject()->SetActive(r == 0);
        for (int s = 0; s < 9; ++s)
            Make("Stickers" + std::to_string(s), body)->AddComponent<StickerSet>()->gameObject()->SetActive(s == 0);
        previews.push_back(preview);
    }

    engine::GameObject* pageObject = Inactive("GaragePage", canvas);
    page = pageObject->AddComponent<UIGaragePage>();
    ui->garagePage = page;
    for (int i = 0; i < CARS; ++i) {
        engine::GameObject* button = Make("CarButton" + std::to_string(i), pageObject);
        // The label has to be the first child of its button, since the tests reach it through
        // GetChild(0).
        Make("Label", button)->AddComponent<engine::Text>()->SetText("Locked");
        button->AddComponent<engine::Image>();
        page->button.emplace_back(button);
        page->Car.emplace_back(previews[static_cast<size_t>(i)]->gameObject());
    }
    carBuyBlock = Make("CarBuy", pageObject);
    page->purchaseUI = carBuyBlock;
    page->priceTxt = Make("Price", carBuyBlock)->AddComponent<engine::Text>();

    engine::GameObject* customize = Make("Customize", pageObject);
    manager = customize->AddComponent<CarCustomizeManager>();
    manager->previewParent = stage;
    itemBuyBlock = Make("ItemBuy", customize);
    manager->purchaseUI = itemBuyBlock;
    itemCost = Make("Cost", itemBuyBlock)->AddComponent<engine::Text>();
    manager->custCostText = itemCost;
    manager->backBtn = Make("Back", customize);
    // In the order of the panels: upgrades, colours, stickers, rims. The position here is the
    // number that ShowCustomizationUI takes.
    const int counts[4] = {5, PlayerDataPersistant::CLR_COUNT, 9, PlayerDataPersistant::RIM_COUNT};
    for (int p = 0; p < 4; ++p) {
        engine::GameObject* tab = Make("Tab" + std::to_string(p), customize);
        auto* panel = tab->AddComponent<CustomPanel>();
        panel->panel = Make("Panel", tab);
        for (int i = 0; i < counts[p]; ++i) {
            engine::GameObject* item = Make("Item" + std::to_string(i), panel->panel.Get());
            // Only the first panel holds upgrades, which need a bar, a plus control and a price;
            // the other three share one kind of item.
            if (p == 0) {
                engine::GameObject* link = Make("Link", item);
                auto* linkItem = link->AddComponent<UILinkCarUpgradeItem>();
                linkItem->progressBar = Make("Bar", link)->AddComponent<engine::Image>();
                auto* upgrade = item->AddComponent<UICarUpgradeItem>();
                upgrade->moreData = linkItem;
                upgrade->addMore = Make("Plus", item);
                upgrade->maxText = Make("Max", item);
                upgrade->costText = Make("Cost", item)->AddComponent<engine::Text>();
            } else {
                auto* custom = item->AddComponent<UICarCustomizeItem>();
                // Panel 1 becomes kind 0, panel 2 kind 1 and panel 3 kind 2, so the enum's values
                // must stay in the order of the panels.
                custom->customiztionType = static_cast<CustomiztionType>(p - 1);
                custom->ImgCustomize = item->AddComponent<engine::Image>();
                custom->selectIcon = Make("Frame", item);
            }
        }
        manager->customPanels.emplace_back(panel);
    }
    page->carCustomize = manager;

    race->SetActive(true);  // the profile learns the car list and loads
    // Follows the race object, so the profile is already loaded when the screen manager wakes.
    canvas->SetActive(true);
    // The page was switched off on its own, so waking the canvas does not wake it; it comes up
    // after the screen manager.
    pageObject->SetActive(true);
    previews[0]->gameObject()->SetActive(true);
    // Lets one frame pass, so that work left for the first frame is done before a test starts.
    Frames(1);
}

}  // namespace testsupport
