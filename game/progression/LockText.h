#pragma once

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

class UIGaragePage;

// On the car-selection strip: labels the bought cars 1 to 3 "Open" from the markers the garage
// writes when it sells them ("Text2" = 2, "Text3" = 3, "Text4" = 4).
class LockText : public engine::MonoBehaviour {
public:
    void OnEnable() override;

    engine::Handle<UIGaragePage> garagePage;  // none: the page above this object
};

}  // namespace game
