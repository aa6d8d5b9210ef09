#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Dropdown.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The pop-up container: pop-up 0 is the options and pause pop-up, pop-up 1 the not-enough-coins
// notice. Its own object is the container that is shown and hidden.
class PopupsMan : public engine::MonoBehaviour {
public:
    void OnEnable() override;

    bool FromGamePlay() const { return _fromGame; }
    // Shows the in-race buttons exactly when opened from the race.
    void SetFromGamePlay(bool fromGame);

    // 0 low, 1 medium (platform level 2), 2 high (platform level 5); levels between read as the
    // nearest.
    static int QualityLevel();
    // "ActivateShadow" to the player car for a level just set, wherever it was set from.
    static void TellCarShadow(int level);
    void ChangeQualityLevel(int index);
    void OnClickInputMode(int mode);
    void SetPanelActive(int index, bool fromGame);
    void OnClickBack();
    void OnClickSettings();
    void OnClickQuitResume(bool quit);
    void OnClickHome();

    std::vector<engine::Handle<engine::GameObject>> popups;
    std::vector<engine::Handle<engine::GameObject>> gamePauseBtns;  // the in-race buttons
    engine::Handle<engine::Dropdown> controlDropDown;               // input mode choice
    engine::Handle<engine::Dropdown> qualityDropDown;               // graphics quality choice
    // Names of input mode 0: steering by tilt needs a tilt device; without one the same mode
    // steers by the keys or a pad's stick with no on-screen steering.
    std::string tiltModeLabel = "Tilt";
    std::string keysModeLabel = "Keyboard / Gamepad";
    bool _fromGame = false;
};

}  // namespace game
