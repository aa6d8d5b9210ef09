#pragma once

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The label and level bar beside an upgrade button; titled after its own sibling position.
class UILinkCarUpgradeItem : public engine::MonoBehaviour {
public:
    void Awake() override;

    engine::Handle<engine::Text> titleTxt;
    engine::Handle<engine::Image> progressBar;  // filled to level / 10
};

}  // namespace game
