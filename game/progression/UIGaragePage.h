#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

struct CarData;

// The garage page: pages through the race controller's cars, buys the shown car and hands the
// chosen one on to the world map. Its own object holds the car previews; `UICanvas` is its 2D
// interface.
class UIGaragePage : public engine::MonoBehaviour {
public:
    static constexpr int32_t CAR_UPGRADE_COST = 100;

    void OnEnable() override;

    // Entry `_carID` of the race controller's car list; none without a race controller.
    CarData* SelectedCar() const;
    int32_t CurrCarID() const { return _carID; }
    void SetCurrCarID(int32_t id);

    void MoveLeftRightGarage(int nextNum);
    void ChangeSelectedCar();
    void OnClickBuy();
    void OnClickNextScreen();
    void OnClickBackBtn();
    // Shows or hides the page; shown, its previews show too and `ui` says whether its 2D
    // interface does.
    void SetActive(bool ui, bool state);
    void SetupObjectsForNewCamera();

    int32_t PrevNum = 0;
    std::vector<engine::Handle<engine::GameObject>> button;  // car-selection buttons; child 0 a label
    std::vector<engine::Handle<engine::GameObject>> Car;     // the car bodies shown
    engine::Handle<engine::GameObject> UICanvas;
    engine::Handle<engine::GameObject> purchaseUI;
    engine::Handle<engine::Text> priceTxt;
    int32_t _carID = 0;

private:
    bool SelectedCarOwned() const;
};

}  // namespace game
