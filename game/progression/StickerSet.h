#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"
#include "game/progression/DecalType.h"

namespace game {

// One sticker set of a car. Its look is the stickers below it, laid onto the painted body the
// first time the set is shown, so that a set nobody picks costs nothing.
class StickerSet : public engine::MonoBehaviour {
public:
    void OnEnable() override { BuildStickers(); }
    void SetActive(bool v) { gameObject()->SetActive(v); }
    // Builds every sticker of the set that has no mesh yet.
    void BuildStickers();

    DecalType decalType = DecalType::AllThree;
};

}  // namespace game
