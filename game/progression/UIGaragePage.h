#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"
#include "game/progression/CarData.h"

namespace game {

class CameraOrbit;
class CarCustomizeManager;

// The garage page: pages through the catalogue's cars, buys the shown car, and hands the chosen
// one to the race on "next". The customisation manager below it does upgrades and looks.
class UIGaragePage : public engine::MonoBehaviour {
public:
    static constexpr int32_t CAR_UPGRADE_COST = 100;
    static constexpr int32_t SPEC_BARS = 3;

    // The page the screen manager holds (its garage page object), or none.
    static UIGaragePage* GaragePage();

    void Awake() override;
    void Start() override;
    void OnEnable() override;

    // Entry _carID of the race controller's car list; an empty record when there is none.
    const CarData& SelectedCar() const;
    int32_t CurrCarID() const { return _carID; }
    void SetCurrCarID(int32_t id);
    int32_t CarCount() const;

    // Shows car nextNum and its button as selected, hides the one shown before.
    void MoveLeftRightGarage(int nextNum);
    // Car 1 for any index below the last, car 0 for the last.
    void VehiclleSelect(int i);
    void ChangeSelectedCar();
    void OnClickBuy();
    void OnClickNextScreen();
    void OnClickBackBtn();
    void SetActive(bool ui, bool state);
    void SetupObjectsForNewCamera();

    int32_t PrevNum = 0;
    engine::Handle<engine::Sprite> BlueButton;
    engine::Handle<engine::Sprite> GreyButton;
    std::vector<engine::Handle<engine::GameObject>> button;  // car-selection buttons; child 0 a label
    std::vector<engine::Handle<engine::GameObject>> Car;     // the cars shown in the garage
    std::vector<engine::Handle<engine::Image>> SpecImage;    // the shown car's three stat bars
    engine::Handle<CameraOrbit> garageCam;
    engine::Handle<engine::GameObject> UICanvas;
    engine::Handle<engine::GameObject> purchaseUI;
    engine::Handle<engine::Text> priceTxt;
    engine::Handle<CarCustomizeManager> carCustomize;
    int32_t _carID = 0;

private:
    void FindStage();
    static void SetButtonLook(engine::GameObject* go, const engine::Handle<engine::Sprite>& look, bool animate);
    void SetCarShown(int32_t index, bool shown);
};

}  // namespace game
