/*
 * Exposes the sticker's settings to reflection and rebuilds its mesh when the picture changes.
 */
#include "game/progression/decals/Sticker.h"

#include "engine/core/Reflect.h"
#include "game/progression/decals/StickerBuilder.h"

namespace Decals {

using Sticker = ::Decals::Sticker;

TR_REGISTER_TYPE(Sticker, engine::MonoBehaviour) {
    TR_FIELD(material);
    TR_FIELD(sprite);
    TR_FIELD(maxAngle);
    TR_FIELD(pushDistance);
    TR_FIELD(affectedLayers);
}

void Sticker::ChangeTheSticker(engine::Sprite* newSprite) {
    // Must be set before the build, which reads the picture from the sticker.
    sprite = newSprite;
    StickerBuilder::BuildAndSetDirty(*this);
}

engine::Texture2D* Sticker::texture() const {
    const engine::Material* m = material.Get();
    return m ? m->mainTexture() : nullptr;
}

// Null unless the sticker sits at least two levels deep; GetAffectedObjects then finds no targets.
engine::Transform* Sticker::mutualParent() const {
    engine::Transform* parent = transform()->parent();
    return parent ? parent->parent() : nullptr;
}

}  // namespace Decals
