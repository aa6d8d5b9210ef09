#pragma once

#include <cstdint>

#include "engine/core/MonoBehaviour.h"
#include "engine/math/Color.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// Shades the text on its object from EndColor at the bottom (or left) to StartColor at the top
// (or right), over the drawn glyphs; Offset moves where the ramp starts.
class TextGradient : public engine::MonoBehaviour {
public:
    enum class Type : int32_t { Vertical = 0, Horizontal = 1 };

    void OnEnable() override { Apply(); }
    // Follows changes made while it runs, as a mesh effect does on the next rebuild.
    void Update() override { Apply(); }
    void OnDisable() override;

    Type GradientType = Type::Vertical;
    float Offset = 0.0f;
    Color StartColor = Color::white();
    Color EndColor = Color::black();

private:
    void Apply();
};

}  // namespace game
