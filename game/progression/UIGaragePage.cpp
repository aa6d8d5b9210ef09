/*
 * Runs the garage page: browsing the cars, buying one and leaving for the map choice or the first
 * screen. _carID is the centre of it; the methods that change it then call ChangeSelectedCar,
 * which redraws the price and switches between customizing and buying. SelectedCar turns that
 * index into a record of GamePlay's car list. Coins and ownership live in the player's profile,
 * and the looks are handled by the customize manager.
 */
#include "game/foundation/GameMessages.h"
#include "game/progression/UIGaragePage.h"

#include <string>

#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Animator.h"
#include "game/frontend/LandingPage.h"
#include "game/frontend/MorePanels.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/UIManager.h"
#include "game/progression/CarCustomizeManager.h"
#include "game/progression/CarPreview.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/CameraOrbit.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/GameUtils.h"
#include "game/race/PlayerMovement.h"

namespace game {

TR_REGISTER_TYPE(UIGaragePage, MonoBehaviour) {
    TR_FIELD(PrevNum);
    TR_FIELD(BlueButton);
    TR_FIELD(GreyButton);
    TR_FIELD(button);
    TR_FIELD(Car);
    TR_FIELD(SpecImage);
    TR_FIELD(garageCam);
    TR_FIELD(UICanvas);
    TR_FIELD(purchaseUI);
    TR_FIELD(priceTxt);
    TR_FIELD(carCustomize);
    TR_FIELD(_carID);
    t.Handler<&UIGaragePage::MoveLeftRightGarage>(msg::MoveLeftRightGarage);
    t.Handler<&UIGaragePage::VehiclleSelect>(msg::VehiclleSelect);
    t.Handler<&UIGaragePage::OnClickBuy>(msg::OnClickBuy);
    t.Handler<&UIGaragePage::OnClickNextScreen>(msg::OnClickNextScreen);
    t.Handler<&UIGaragePage::OnClickBackBtn>(msg::OnClickBackBtn);
}

namespace {

// The stat bars of the first four cars; other cars leave the bars as they are.
constexpr float SPEC_FILLS[4][UIGaragePage::SPEC_BARS] = {
    {0.2f, 0.1f, 0.1f}, {0.4f, 0.3f, 0.5f}, {0.3f, 0.5f, 0.5f}, {0.5f, 0.4f, 0.6f}};

// "Text2" .. "Text4": cars 1 to 3 bought, as the car-selection strip reads it.
constexpr const char* BOUGHT_KEYS[] = {"Text2", "Text3", "Text4"};

SoundManager* GarageSound() { return SoundManager::Instance(); }

void Click() {
    if (SoundManager* sound = GarageSound()) sound->Click();
}

}  // namespace

UIGaragePage* UIGaragePage::GaragePage() { return UIManager::GaragePage(); }

void UIGaragePage::Awake() { FindStage(); }

// A stage built after the page's canvas exists only once the whole scene is awake.
void UIGaragePage::Start() { FindStage(); }

// Called from both Awake and Start; the second pass looks only for what the first left empty.
void UIGaragePage::FindStage() {
    // The stage's previews and camera are found when the page's layout does not name them.
    CarCustomizeManager* customize = carCustomize.Get();
    if (Car.empty() && customize) {
        // A manager that has no preview parent yet is woken here, before its preview list is read.
        if (!customize->previewParent) customize->Awake();
        // SetCarShown indexes Car by car number, so the previews have to stand in the order of
        // playerCars.
        for (const Handle<CarPreview>& preview : customize->carPreviews)
            if (preview) Car.emplace_back(preview->gameObject());
    }
    // The search starts one level above the preview parent, so it also covers the objects beside
    // the previews.
    if (!garageCam)
        if (GameObject* stage = customize ? customize->previewParent.Get() : nullptr)
            if (Transform* root = stage->transform()->parent()) garageCam = root->gameObject()->GetComponentInChildren<CameraOrbit>(true);
}

void UIGaragePage::OnEnable() { ChangeSelectedCar(); }

// Without a GamePlay, or with _carID out of range, callers get a shared empty record, so they need
// no null check on the result. Otherwise the reference points into playerCars and holds only as
// long as that vector is not resized.
const CarData& UIGaragePage::SelectedCar() const {
    static const CarData none;
    const GamePlay* gamePlay = GamePlay::Instance();
    if (!gamePlay || _carID < 0 || _carID >= static_cast<int32_t>(gamePlay->playerCars.size())) return none;
    return gamePlay->playerCars[static_cast<size_t>(_carID)];
}

int32_t UIGaragePage::CarCount() const {
    const GamePlay* gamePlay = GamePlay::Instance();
    return gamePlay ? static_cast<int32_t>(gamePlay->playerCars.size()) : 0;
}

void UIGaragePage::SetCurrCarID(int32_t id) {
    _carID = id;
    ChangeSelectedCar();
}

// The animator is switched along with the sprite: MoveLeftRightGarage lets only the chosen car's
// button animate.
void UIGaragePage::SetButtonLook(GameObject* go, const Handle<Sprite>& look, bool animate) {
    if (!go) return;
    if (Animator* animator = go->GetComponent<Animator>()) animator->SetEnabled(animate);
    if (Image* image = go->GetComponent<Image>()) image->sprite = look;
}

void UIGaragePage::SetCarShown(int32_t index, bool shown) {
    if (index >= 0 && index < static_cast<int32_t>(Car.size()))
        if (GameObject* car = Car[static_cast<size_t>(index)].Get()) car->SetActive(shown);
}

void UIGaragePage::MoveLeftRightGarage(int nextNum) {
    // A step past either end is ignored and does not wrap round.
    if (nextNum < 0 || nextNum >= CarCount()) return;
    // PrevNum still names the car on show here. Going from 0 to 2 hides car 0 and greys its
    // button; only then does PrevNum become 2, and car 2 and its button are switched on.
    SetCarShown(PrevNum, false);
    if (PrevNum >= 0 && PrevNum < static_cast<int32_t>(button.size()))
        SetButtonLook(button[static_cast<size_t>(PrevNum)].Get(), GreyButton, false);
    PrevNum = nextNum;
    _carID = nextNum;
    ChangeSelectedCar();
    SetCarShown(nextNum, true);
    if (nextNum < static_cast<int32_t>(button.size()))
        SetButtonLook(button[static_cast<size_t>(nextNum)].Get(), BlueButton, true);
    // The table has four rows, so this test also keeps the index inside it. Car 1 sets the bars to
    // 0.4, 0.3 and 0.5.
    if (nextNum < 4)
        for (int bar = 0; bar < SPEC_BARS && bar < static_cast<int>(SpecImage.size()); ++bar)
            if (Image* image = SpecImage[static_cast<size_t>(bar)].Get()) image->SetFillAmount(SPEC_FILLS[nextNum][bar]);
}

void UIGaragePage::VehiclleSelect(int i) {
    Click();
    _carID = i < CarCount() - 1 ? 1 : 0;
    ChangeSelectedCar();
}

// Expects _carID to be set already, since the price and the ownership both come from it. Ownership
// shows either the customize panel or the purchase panel, never both.
void UIGaragePage::ChangeSelectedCar() {
    CarCustomizeManager* customize = carCustomize.Get();
    if (customize) customize->Refresh();
    const CarData& car = SelectedCar();
    if (Text* price = priceTxt.Get()) price->SetText(GameUtils::GetValueFormated(car.cost));
    const bool owned = PlayerDataPersistant::Instance().GetPlayerData(car.carID()).owned;
    if (customize) customize->SetActive(owned);
    if (GameObject* buy = purchaseUI.Get()) buy->SetActive(!owned);
}

void UIGaragePage::OnClickBuy() {
    Click();
    const CarData& car = SelectedCar();
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    if (!profile.CanAfford(static_cast<float>(car.cost))) {
        if (UIManager* ui = UIManager::Instance()) ui->ShowPopup(1, false);
        return;
    }
    const PlayerMovement* controller = car.car.Get();
    // The controller holds the customization data that UpdateValues needs to record the car, so a
    // car without one is refused before any coins are taken.
    if (!controller) return;
    profile.BuyItem(car.cost);
    // Car 1 writes 2 under "Text2" and car 3 writes 4 under "Text4"; car 0 has no key. It has to
    // come before UpdateValues to be part of that save.
    if (_carID >= 1 && _carID <= 3) engine::PlayerPrefs::SetInt(BOUGHT_KEYS[_carID - 1], _carID + 1);
    // Marks the car owned and saves the whole profile: the payment and the marker go with it.
    profile.UpdateValues(controller->customizationData);
    // The label is expected on the first child of the strip's button; if any link is missing, the
    // purchase still stands and only the text stays as it was.
    if (_carID >= 0 && _carID < static_cast<int32_t>(button.size()))
        if (GameObject* strip = button[static_cast<size_t>(_carID)].Get())
            if (strip->transform()->childCount() > 0)
                if (Text* label = strip->transform()->GetChild(0)->gameObject()->GetComponent<Text>())
                    label->SetText("Open");
    // The car now counts as owned, so this swaps the purchase panel for the customize panel.
    ChangeSelectedCar();
}

void UIGaragePage::OnClickNextScreen() {
    Click();
    // Has to precede the save, so that the profile is written after the unowned customizations are
    // removed.
    if (CarCustomizeManager* customize = carCustomize.Get()) customize->RemoveUnownedCustomizations();
    PlayerDataPersistant::Instance().SaveGameData();
    Click();
    // The race's car is the object that carries the controller. A record without one leaves the
    // earlier selection in place.
    if (GameCore* core = GameCore::Instance())
        if (const PlayerMovement* controller = SelectedCar().car.Get()) core->selectedCar = controller->gameObject();
    UIManager* ui = UIManager::Instance();
    MorePanels* panels = ui ? ui->morePanels.Get() : nullptr;
    // The profile is saved and the car chosen by this point; without the panels only the change of
    // screen is dropped.
    if (!panels) return;
    if (LandingPage::arenaMode)
        panels->MultiMap();
    else
        panels->SingleMap();
}

void UIGaragePage::OnClickBackBtn() {
    Click();
    // Unowned customizations are removed on this way out too, but there is no explicit save here,
    // unlike in OnClickNextScreen.
    if (CarCustomizeManager* customize = carCustomize.Get()) customize->RemoveUnownedCustomizations();
    if (UIManager* ui = UIManager::Instance()) ui->ShowPage(UIScreens::FirstLand);
}

// state shows or hides the page object, while ui decides whether its canvas is visible. With ui
// false and state true the cars stay on show without the garage's controls.
void UIGaragePage::SetActive(bool ui, bool state) {
    gameObject()->SetActive(state);
    // Hiding stops here, leaving the previews, the canvas flag and the orbit as they were.
    if (!state) return;
    if (CarCustomizeManager* customize = carCustomize.Get())
        if (GameObject* previews = customize->previewParent.Get()) previews->SetActive(true);
    if (GameObject* canvas = UICanvas.Get()) canvas->SetActive(ui);
    // The opponent search switched the orbit off; the player's own garage turns again.
    if (CameraOrbit* orbit = garageCam.Get(); orbit && ui) orbit->SetEnabled(true);
    StopAllCoroutines();
}

// Shows the stage without the page's canvas and with a still camera. SetActive enables the orbit
// only when ui is true, so the switch-off below stays in force until the page is next shown with
// its canvas.
void UIGaragePage::SetupObjectsForNewCamera() {
    SetActive(false, true);
    if (CameraOrbit* orbit = garageCam.Get()) orbit->SetEnabled(false);
}

}  // namespace game
