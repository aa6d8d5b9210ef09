/*
 * Has each sticker below the set that lacks a mesh build one from its own sprite.
 */
#include "game/progression/StickerSet.h"

#include "engine/core/Reflect.h"
#include "engine/render/MeshFilter.h"
#include "game/progression/decals/Sticker.h"

namespace game {

TR_REGISTER_TYPE(StickerSet, MonoBehaviour) { TR_FIELD(decalType); }

void StickerSet::BuildStickers() {
    for (Decals::Sticker* sticker : gameObject()->GetComponentsInChildren<Decals::Sticker>(true)) {
        const auto* filter = sticker->gameObject()->GetComponent<engine::MeshFilter>();
        // Skipping finished stickers makes it cheap to enable the set again.
        if (filter && filter->sharedMesh()) continue;
        sticker->ChangeTheSticker(sticker->sprite.Get());
    }
}

}  // namespace game
