#pragma once

#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The mode screen's buttons: a mode starts the race in the chosen world; back returns to the map.
class ModePage : public engine::MonoBehaviour {
public:
    void OnClickMode(int mode);
    void OnClickBack();
};

}  // namespace game
