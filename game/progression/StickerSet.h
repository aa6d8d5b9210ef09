#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"
#include "game/progression/DecalType.h"

namespace game {

// One sticker set of a car preview. Its look is the objects below it, so that a set can be
// rebuilt (decals laid on the body) without touching the garage.
class StickerSet : public engine::MonoBehaviour {
public:
    void SetActive(bool v) { gameObject()->SetActive(v); }

    DecalType decalType = DecalType::AllThree;
};

}  // namespace game
