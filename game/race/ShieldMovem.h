#pragma once

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/render/Renderer.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// Scrolls the main texture of a shield surface sideways.
class ShieldMovem : public engine::MonoBehaviour {
public:
    static constexpr float SCROLL_SPEED = 0.8f;  // texture widths per second

    void Update() override;

    engine::Handle<engine::Renderer> rend;
    float offset = 0.0f;
};

}  // namespace game
