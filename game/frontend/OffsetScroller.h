#pragma once

#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector2.h"
#include "game/foundation/EngineTypes.h"

namespace engine {
class Material;
}

namespace game {

// Scrolls a texture of its renderer's (or UI image's) shared material along v with time (a
// moving stripe or road); the offset it found is put back when it is disabled, so the shared
// material is left as it was.
class OffsetScroller : public engine::MonoBehaviour {
public:
    void Start() override;
    void Update() override;
    void OnDisable() override;

    float scrollSpeed = 0.0f;  // texture repeats per second of game time
    std::string MainTex = "_MainTex";

private:
    Material* SharedMaterial() const;

    Vector2 _savedOffset;
    bool _saved = false;
};

}  // namespace game
