#include "game/progression/UIGaragePage.h"

#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/frontend/LandingPage.h"
#include "game/frontend/MorePanels.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/UIManager.h"
#include "game/progression/CarData.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/GameUtils.h"
#include "game/race/PlayerMovement.h"

namespace game {

TR_REGISTER_TYPE(UIGaragePage, MonoBehaviour) {
    t.Field("PrevNum", &UIGaragePage::PrevNum);
    t.Field("button", &UIGaragePage::button);
    t.Field("Car", &UIGaragePage::Car);
    t.Field("UICanvas", &UIGaragePage::UICanvas);
    t.Field("purchaseUI", &UIGaragePage::purchaseUI);
    t.Field("priceTxt", &UIGaragePage::priceTxt);
    t.Field("_carID", &UIGaragePage::_carID);
    t.Handler<&UIGaragePage::MoveLeftRightGarage>("MoveLeftRightGarage");
    t.Handler<&UIGaragePage::OnClickBuy>("OnClickBuy");
    t.Handler<&UIGaragePage::OnClickNextScreen>("OnClickNextScreen");
    t.Handler<&UIGaragePage::OnClickBackBtn>("OnClickBackBtn");
}

namespace {

void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->Click();
}

void Show(const Handle<GameObject>& object, bool shown) {
    if (GameObject* go = object.Get()) go->SetActive(shown);
}

GameObject* At(const std::vector<Handle<GameObject>>& list, int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(index)].Get() : nullptr;
}

}  // namespace

void UIGaragePage::OnEnable() { ChangeSelectedCar(); }

CarData* UIGaragePage::SelectedCar() const {
    GamePlay* race = GamePlay::Instance();
    if (!race || _carID < 0 || _carID >= static_cast<int32_t>(race->playerCars.size())) return nullptr;
    return &race->playerCars[static_cast<size_t>(_carID)];
}

void UIGaragePage::SetCurrCarID(int32_t id) {
    _carID = id;
    ChangeSelectedCar();
}

bool UIGaragePage::SelectedCarOwned() const {
    const CarData* car = SelectedCar();
    return car && PlayerDataPersistant::Instance().GetPlayerData(car->carID()).owned;
}

void UIGaragePage::MoveLeftRightGarage(int nextNum) {
    Show(At(Car, PrevNum), false);
    PrevNum = nextNum;
    _carID = nextNum;
    ChangeSelectedCar();
    if (GameObject* body = At(Car, nextNum)) body->SetActive(true);
}

void UIGaragePage::ChangeSelectedCar() {
    const CarData* car = SelectedCar();
    if (!car) return;
    if (Text* price = priceTxt.Get()) price->SetText(GameUtils::GetValueFormated(car->cost));
    Show(purchaseUI, !SelectedCarOwned());
}

void UIGaragePage::OnClickBuy() {
    PlayClick();
    CarData* car = SelectedCar();
    if (!car) return;
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    if (!profile.CanAfford(static_cast<float>(car->cost))) {
        if (UIManager* ui = UIManager::Instance()) ui->ShowPopup(1, false);
        return;
    }
    profile.BuyItem(car->cost);
    if (PlayerMovement* controller = car->car.Get()) profile.UpdateValues(controller->customizationData);
    if (GameObject* strip = At(button, _carID))
        if (strip->transform()->childCount() > 0)
            if (Text* label = strip->transform()->GetChild(0)->gameObject()->GetComponent<Text>()) label->SetText("Open");
    if (_carID >= 1 && _carID <= 3) PlayerPrefs::SetInt("Text" + std::to_string(_carID + 1), _carID + 1);
    ChangeSelectedCar();
}

void UIGaragePage::OnClickNextScreen() {
    PlayClick();
    PlayerDataPersistant::Instance().SaveGameData();
    PlayClick();
    const CarData* car = SelectedCar();
    GameCore* core = GameCore::Instance();
    if (core && car)
        if (PlayerMovement* controller = car->car.Get()) core->selectedCar = controller->gameObject();
    UIManager* ui = UIManager::Instance();
    MorePanels* panels = ui ? ui->morePanels.Get() : nullptr;
    if (!panels) return;
    if (LandingPage::arenaMode)
        panels->MultiMap();
    else
        panels->SingleMap();
}

void UIGaragePage::OnClickBackBtn() {
    PlayClick();
    if (UIManager* ui = UIManager::Instance()) ui->ShowPage(UIScreens::FirstLand);
}

void UIGaragePage::SetActive(bool ui, bool state) {
    gameObject()->SetActive(state);
    if (!state) return;
    Show(UICanvas, ui);
    StopAllCoroutines();
}

void UIGaragePage::SetupObjectsForNewCamera() {
    gameObject()->SetActive(true);
    Show(UICanvas, false);
}

}  // namespace game
