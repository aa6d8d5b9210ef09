#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// Shows the services' wallet (Data_Container) in a text while enabled.
class CoinsUpdater : public engine::MonoBehaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Refresh();

    engine::Handle<engine::Text> coinsText;

private:
    int32_t _listener = -1;
};

}  // namespace game
