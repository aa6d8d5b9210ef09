#pragma once

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/UiNavigator.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The desktop's keyboard and pad use of the menus: the arrows or the d-pad move the focus over
// the shown screen's buttons, Enter or South presses, Escape or East goes back by pressing the
// screen's own back button, so that it goes where the button goes. While the car is driven the
// arrows steer and the focus is hidden; in a race Escape belongs to the pause. Losing the
// window's focus in a race opens the pause pop-up, as the pause button would.
class MenuNavigation : public engine::MonoBehaviour {
public:
    void Update() override;
    void OnApplicationFocus(bool focused) override;

    // Whether the car is being driven now (the keys belong to the race).
    static bool Driving();

    engine::Handle<engine::UiNavigator> navigator;
    // Names of the buttons that go back from a screen or close a pop-up.
    std::vector<std::string> backButtonNames = {"BackButton", "CloseButton", "OkButton"};

private:
    engine::UiNavigator* Navigator();
    void GoBack(engine::UiNavigator& nav);
};

}  // namespace game
