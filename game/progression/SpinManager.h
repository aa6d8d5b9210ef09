#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/Singleton.h"

namespace game {

// The prize-reel page. Reached through Instance(), which finds the page in the scene on first
// use; it never registers itself when created.
class SpinManager : public Singleton<SpinManager> {
public:
    void Awake() override {}

    // Ends a spin: the celebration goes away and the page's buttons work again.
    void ResetSpin();

    engine::Handle<engine::Text> spinsText;             // ticket counter, written by the profile
    std::vector<engine::Handle<engine::Button>> btns;  // disabled while the reel runs
    engine::Handle<engine::GameObject> particleAnim;   // celebration effect
    bool spinning = false;
};

}  // namespace game
