#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"

namespace Decals {

// A picture laid onto the painted meshes below its grandparent (mutualParent) as a mesh of its
// own. Its box is -0.5..0.5 in its local space; the picture looks along local +z.
class Sticker : public engine::MonoBehaviour {
public:
    void Awake() override { transform()->hasChanged = false; }
    // Builds the sticker's mesh with this picture (none removes the mesh).
    void ChangeTheSticker(engine::Sprite* newSprite);

    engine::Texture2D* texture() const;
    engine::Transform* mutualParent() const;

    engine::Handle<engine::Material> material;
    engine::Handle<engine::Sprite> sprite;
    float maxAngle = 90.0f;          // degrees: steepest surface that still takes the sticker
    float pushDistance = 0.009f;     // lift off the surface, sticker-local units
    uint32_t affectedLayers = ~0u;   // layers whose meshes take the sticker
};

}  // namespace Decals
