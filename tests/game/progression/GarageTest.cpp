/*
 * Plays through the garage as a user would: picking and buying paint, stickers and rims, raising
 * upgrades, buying a car and going on to the race. The tests press the same handlers the buttons
 * call, then compare the profile's record, the screen and often the file as a second reader finds
 * it. Records are sometimes written directly to set up a case; Refresh or a change of car then
 * brings the buttons into line. Cars are numbered from 0 in the calls but from 1 in the stored
 * keys, so car 0 is saved under Car1.
 */
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "game/progression/LockText.h"
#include "GarageTestScene.h"

namespace {

using game::CustomiztionType;
using game::UIScreens;

class GarageTest : public testsupport::GarageTestScene {};

struct PriceCase {
    const char* name;
    CustomiztionType kind;
    int id;
    int price;
};

TEST_F(GarageTest, ItemsCostTheirKindsUnitPriceTimesTheirPlace) {
    // Colours and stickers cost 100 per place and rims 200, so place 7 is 700 for a colour and
    // place 3 is 600 for rims. Place 0 multiplies to nothing.
    const PriceCase cases[] = {
        {"colour 0 is free", CustomiztionType::Color, 0, 0},   {"colour 7", CustomiztionType::Color, 7, 700},
        {"sticker 0 is free", CustomiztionType::Sticker, 0, 0}, {"sticker 4", CustomiztionType::Sticker, 4, 400},
        {"rim set 0 is free", CustomiztionType::Rim, 0, 0},     {"rim set 3", CustomiztionType::Rim, 3, 600},
    };
    for (const PriceCase& c : cases) EXPECT_EQ(manager->GetItemCost(*ItemOf(c.kind, c.id)), c.price) << c.name;
}

TEST_F(GarageTest, BuyingAnItemTakesItsPriceFitsItAndStoresBothInOneFlush) {
    Profile().SetCoins(1000);
    // The numbers follow the order in which the scene builds its panels: 0 upgrades, 1 colours, 2
    // stickers, 3 rims.
    manager->ShowCustomizationUI(1);
    // Clicking an item that is not owned only previews it and offers it for sale; the coins move
    // in OnClickPurchaseCustomization.
    ItemOf(CustomiztionType::Color, 7)->OnClick();
    EXPECT_TRUE(itemBuyBlock->activeSelf());
    EXPECT_EQ(itemCost->text(), "700");
    EXPECT_EQ(PreviewColour(0), Palette(0, 7)) << "previewed before it is bought";

    manager->OnClickPurchaseCustomization();
    EXPECT_EQ(Profile().Coins(), 300);
    EXPECT_TRUE(Record(0).clrs[7]);
    EXPECT_EQ(Record(0).currClr, 7);
    EXPECT_TRUE(ItemOf(CustomiztionType::Color, 7)->Owned());
    EXPECT_FALSE(itemBuyBlock->activeSelf());

    // A process killed now finds the payment and the colour together.
    auto file = ReadFileAsIs();
    // 1000 less the 700 for the colour. The store was opened afresh, so these values come from the
    // file and not from the running profile.
    EXPECT_EQ(file->GetInt("_COINS_", -1), 300);
    EXPECT_EQ(file->GetInt("Car1CURRENT_CLR", -1), 7);
    EXPECT_TRUE(file->HasKey("Car1CAR_COLOR"));
}

TEST_F(GarageTest, AFreeItemIsBoughtWithNoCoins) {
    Profile().SetCoins(0);
    manager->ShowCustomizationUI(3);
    ItemOf(CustomiztionType::Rim, 0)->OnClick();
    // A price of 0 still goes through the purchase, which has to accept an empty balance and open
    // no popup.
    manager->OnClickPurchaseCustomization();
    EXPECT_TRUE(Record(0).rims[0]);
    EXPECT_EQ(Profile().Coins(), 0);
    EXPECT_NE(ui->currPage(), UIScreens::PopupScreen);
}

TEST_F(GarageTest, AnItemTooDearOpensTheNotEnoughCoinsPopupAndChangesNothing) {
    // One coin short of the 600 that rim set 3 costs.
    Profile().SetCoins(599);
    manager->ShowCustomizationUI(3);
    ItemOf(CustomiztionType::Rim, 3)->OnClick();
    manager->OnClickPurchaseCustomization();
    EXPECT_EQ(ui->currPage(), UIScreens::PopupScreen);
    EXPECT_EQ(Profile().Coins(), 599);
    EXPECT_FALSE(Record(0).rims[3]);
    EXPECT_EQ(Record(0).currRim, 0);
}

TEST_F(GarageTest, LeavingAPanelPutsTheFittedItemBackOnThePreview) {
    Record(0).clrs[2] = true;
    Record(0).currClr = 2;
    manager->ShowCustomizationUI(1);
    // Colour 9 is not owned, so it reaches the preview only and the record keeps colour 2.
    ItemOf(CustomiztionType::Color, 9)->OnClick();
    EXPECT_EQ(PreviewColour(0), Palette(0, 9));
    manager->ShowCustomizationUI(2);
    EXPECT_EQ(PreviewColour(0), Palette(0, 2));
    // Opening the panel again must mark the fitted colour, not the one last clicked.
    manager->ShowCustomizationUI(1);
    EXPECT_TRUE(ItemOf(CustomiztionType::Color, 2)->Selected());
    EXPECT_FALSE(ItemOf(CustomiztionType::Color, 9)->Selected());

    manager->ShowCustomizationUI(2);
    ItemOf(CustomiztionType::Sticker, 5)->OnClick();
    EXPECT_EQ(previews[0]->CurrSticker(), 5);
    page->OnClickBackBtn();
    EXPECT_EQ(previews[0]->CurrSticker(), 0) << "leaving the garage too";
}

TEST_F(GarageTest, ABoughtItemIsFittedAtOnceWhenPicked) {
    Record(0).sticker[4] = true;
    // The record was written behind the manager's back, so the buttons have to be filled again
    // before the click can see the sticker as owned.
    manager->Refresh();
    manager->ShowCustomizationUI(2);
    ItemOf(CustomiztionType::Sticker, 4)->OnClick();
    EXPECT_EQ(Record(0).currSticker, 4);
    // No purchase call was made: picking an owned item is enough to fit it and to save it.
    EXPECT_EQ(ReadFileAsIs()->GetInt("Car1CURRENT_STICKER", -1), 4);
    EXPECT_FALSE(itemBuyBlock->activeSelf());
}

// One press of the plus control: the state before it, then the level, the coins and the popup
// expected after it.
struct UpgradeCase {
    const char* name;
    int car;
    int coins;
    int level;
    int expectedLevel;
    int expectedCoins;
    bool popup;
};

TEST_F(GarageTest, ThePlusControlBuysOneLevelOnlyOnAnOwnedCarBelowItsMaximum) {
    // A step costs 100 coins and the maximum is 3. Only the lack of coins opens the popup; a full
    // level and a car not owned leave everything as it was without one.
    const UpgradeCase cases[] = {
        {"exactly 100 coins", 0, 100, 1, 2, 0, false}, {"99 coins", 0, 99, 1, 1, 99, true},
        {"at the maximum", 0, 5000, 3, 3, 5000, false}, {"a car not owned", 1, 5000, 1, 1, 5000, false},
    };
    for (const UpgradeCase& c : cases) {
        // The case with 99 coins leaves the popup open, so each round goes back to the garage
        // first.
        ui->ShowPage(UIScreens::GarageScreen);
        page->MoveLeftRightGarage(c.car);
        Profile().SetCoins(c.coins);
        // Index 1 is the speed upgrade, both here and in the manager's list.
        Profile().SetCarUpgradeValue(static_cast<game::CarID>(c.car), 1, c.level);
        manager->Refresh();
        game::UICarUpgradeItem* speed = manager->upgrades[1].Get();
        speed->IncrementValue();
        EXPECT_EQ(Record(c.car).speed, c.expectedLevel) << c.name;
        EXPECT_EQ(speed->CurrentProgress(), c.expectedLevel) << c.name;
        EXPECT_EQ(Profile().Coins(), c.expectedCoins) << c.name;
        EXPECT_EQ(ui->currPage() == UIScreens::PopupScreen, c.popup) << c.name;
    }
    // The bought step reached the file with its payment.
    page->MoveLeftRightGarage(0);
    // Exactly the price of one step, so the file should hold level 2 and no coins.
    Profile().SetCoins(100);
    Profile().SetCarUpgradeValue(game::CarID::Car1, 0, 1);
    manager->Refresh();
    manager->upgrades[0]->IncrementValue();
    auto file = ReadFileAsIs();
    EXPECT_EQ(file->GetInt("Car1_P_ACC", -1), 2);
    EXPECT_EQ(file->GetInt("_COINS_", -1), 0);
}

TEST_F(GarageTest, TheButtonsAreFilledFromTheSelectedCarsRecord) {
    Record(1).owned = true;
    Record(1).nitroSpeed = 2;
    Record(1).clrs[4] = true;
    Record(1).currClr = 4;
    Record(1).rims[2] = true;
    // Choosing the car is what fills the buttons, so the record has to be complete before this
    // call.
    page->MoveLeftRightGarage(1);
    game::UICarUpgradeItem* nitro = manager->upgrades[3].Get();
    EXPECT_EQ(nitro->CurrentProgress(), 2);
    EXPECT_EQ(nitro->MaxProgress(), 3);
    EXPECT_TRUE(nitro->Owned());
    // The bar does not show the share of this car's maximum, which would be 2 / 3; level 2 fills
    // 0.2 of it.
    EXPECT_FLOAT_EQ(nitro->moreData->progressBar->fillAmount(), 0.2f);
    EXPECT_TRUE(nitro->addMore->activeSelf());
    EXPECT_EQ(nitro->costText->text(), "100") << "the price of the step it takes";
    EXPECT_TRUE(ItemOf(CustomiztionType::Color, 4)->Owned());
    EXPECT_TRUE(ItemOf(CustomiztionType::Color, 4)->Selected());
    EXPECT_FALSE(ItemOf(CustomiztionType::Color, 0)->Selected());
    EXPECT_TRUE(ItemOf(CustomiztionType::Rim, 2)->Owned());
    EXPECT_FALSE(ItemOf(CustomiztionType::Rim, 3)->Owned());
    // The palettes differ between cars in their blue part, so a button still painted for car 0
    // would fail here.
    EXPECT_EQ(ItemOf(CustomiztionType::Color, 4)->ImgCustomize->color, Palette(1, 4));
    EXPECT_TRUE(previews[1]->gameObject()->activeSelf());
    EXPECT_FALSE(previews[0]->gameObject()->activeSelf());
    EXPECT_EQ(PreviewColour(1), Palette(1, 4));
}

TEST_F(GarageTest, BuyingACarTakesItsPriceMarksItAndSavesTheProfile) {
    page->MoveLeftRightGarage(2);
    EXPECT_TRUE(carBuyBlock->activeSelf());
    // Nothing can be customized on a car that is not owned, so the whole panel is hidden until the
    // purchase.
    EXPECT_FALSE(manager->gameObject()->activeSelf());
    EXPECT_EQ(page->priceTxt->text(), "5,000");

    // One coin below the price, so the purchase must fail and leave the car locked.
    Profile().SetCoins(4999);
    page->OnClickBuy();
    EXPECT_EQ(ui->currPage(), UIScreens::PopupScreen);
    EXPECT_FALSE(Record(2).owned);

    Profile().SetCoins(6000);
    page->OnClickBuy();
    EXPECT_TRUE(Record(2).owned);
    EXPECT_EQ(Profile().Coins(), 1000);
    EXPECT_FALSE(carBuyBlock->activeSelf());
    EXPECT_TRUE(manager->gameObject()->activeSelf());
    auto file = ReadFileAsIs();
    // Key and value both count from 1, so the car at index 2 is stored as 3 under Text3.
    EXPECT_EQ(file->GetInt("Text3", 0), 3);
    EXPECT_EQ(file->GetInt("_COINS_", -1), 1000);
    EXPECT_EQ(file->GetInt("Car3CAR_OWNED", 0), 1);

    // The strip labels a car bought earlier once it is shown again.
    page->button[2]->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()->SetText("Locked");
    engine::GameObject* strip = Make("Strip", page->gameObject());
    // The component must wake after the label was set back by hand, because waking is when it
    // writes the labels again.
    strip->SetActive(false);
    strip->AddComponent<game::LockText>();
    strip->SetActive(true);
    EXPECT_EQ(page->button[2]->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text(), "Open");
    // Car 1 was never bought, so its label has to stay as it is.
    EXPECT_EQ(page->button[1]->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text(), "Locked");
}

TEST_F(GarageTest, VehiclleSelectPicksTheSecondCarBelowTheLastIndexAndTheFirstAtIt) {
    // Pairs of index and selected car. With three cars the last index is 2, the one that leads
    // back to car 0.
    const int cases[][2] = {{0, 1}, {1, 1}, {2, 0}};
    for (const auto& c : cases) {
        page->VehiclleSelect(c[0]);
        EXPECT_EQ(page->CurrCarID(), c[1]) << "index " << c[0];
    }
}

TEST_F(GarageTest, NextSavesTheProfileAndHandsTheCarToTheRace) {
    page->MoveLeftRightGarage(0);
    Profile().SetCoins(4321);
    page->OnClickNextScreen();
    // The race receives the template the car list points at, not the model shown in the garage.
    EXPECT_EQ(core->selectedCar.Get(), carTemplates[0]);
    EXPECT_EQ(ReadFileAsIs()->GetInt("_COINS_", -1), 4321);
}

TEST_F(GarageTest, TheProfileSettersRefreshEveryCounterTheLevelTextAndBar) {
    Profile().SetCoins(12345);
    for (engine::Text* t : coinTexts) EXPECT_EQ(t->text(), "12,345");
    Profile().SetLevel(3);
    EXPECT_EQ(levelText->text(), "Level 3");
    Profile().SetLevelProgress(125.0f);
    // 125 fills half of the bar, so a level takes 250.
    EXPECT_FLOAT_EQ(levelBar->fillAmount(), 0.5f);
    // 260 passes 250: the level rises from 3 to 4 and the bar starts empty, without the 10 that
    // were left over.
    Profile().SetLevelProgress(260.0f);
    EXPECT_EQ(levelText->text(), "Level 4");
    EXPECT_FLOAT_EQ(levelBar->fillAmount(), 0.0f);
    // 12345 less 345 leaves 12000, and paying must refresh the counters just as setting the
    // balance does.
    Profile().BuyItem(345);
    for (engine::Text* t : coinTexts) EXPECT_EQ(t->text(), "12,000");
}

}  // namespace
