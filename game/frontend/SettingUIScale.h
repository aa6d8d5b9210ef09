#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// Grows or shrinks an object a step a frame until a corner marker (this object) meets a
// reference point: a panel that fits itself to the space it is given, whatever the window's
// shape and the player's UI scale. UI objects are placed by their pivots on screen.
class SettingUIScale : public engine::MonoBehaviour {
public:
    enum class ScaleType : int32_t { BottomLeft = 0, TopRight = 1 };

    static constexpr float STEP = 0.01f;

    void Update() override;

    bool _enabled = false;
    bool debugMode = false;
    engine::Handle<engine::Transform> objectToScale;
    ScaleType scaleType = ScaleType::BottomLeft;
    engine::Handle<engine::Transform> referenceObjectTransform;
};

}  // namespace game
