#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "game/foundation/EngineTypes.h"
#include "game/progression/CarID.h"

namespace game {

class Item;
class StickerSet;

// The garage's 3D model of one car: its painted body, its rim sets and its sticker sets, of
// which one each is shown.
class CarPreview : public engine::MonoBehaviour {
public:
    static constexpr const char* CLR = "_Color";

    void Awake() override;
    void OnEnable() override;

    // The fitted colour (from the palette of the manager's preview at index carId), rim set and
    // sticker set of that car's profile record.
    void ApplyCustomizations(CarID carId);
    // An index outside the palette leaves the paint as it is.
    void UpdateColor(int32_t index);
    void UpdateColor(const engine::Color& colour);

    int32_t CurrRim() const { return _currRim; }
    // Hides the shown set, shows set v; an index outside the list shows none.
    void SetCurrRim(int32_t v);
    int32_t CurrSticker() const { return _currSticker; }
    void SetCurrSticker(int32_t v);
    void UpdateRim(int32_t v) { SetCurrRim(v); }
    void UpdateSticker(int32_t v) { SetCurrSticker(v); }
    // Keeps only the given rim and sticker sets (a rival car dressed once).
    void RemoveUselessStuff(int32_t rimID, int32_t stickerId);
    void SetActive(bool state) { gameObject()->SetActive(state); }

    engine::Color PaintColour();

    engine::Handle<engine::Renderer> rend;
    std::vector<engine::Color> carClrs;  // CLR_COUNT colours
    std::vector<engine::Handle<Item>> rims;
    std::vector<engine::Handle<StickerSet>> stickerSet;
    int32_t _currRim = 0;
    int32_t _currSticker = 0;
};

}  // namespace game
