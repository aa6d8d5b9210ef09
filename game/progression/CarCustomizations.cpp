/*
 * Puts the look saved in the player's profile onto the car's scene objects. ApplyCustomizations
 * reads the car's record, paints the body, picks the rim and sticker sets, and then matches the
 * lap timer to the game mode. SetActive works apart from that: it switches visibility and leaves
 * paint and sets alone.
 */
#include "game/progression/CarCustomizations.h"

#include "engine/core/Reflect.h"
#include "engine/render/Material.h"
#include "game/multi/TimeTrackMulti.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/GameCore.h"
#include "game/race/PlayerMovement.h"

namespace game {

TR_REGISTER_TYPE(CarCustomizations, MonoBehaviour) {
    TR_FIELD(carClrs);
    TR_FIELD(carBodyRenderers);
    TR_FIELD(carBody);
    TR_FIELD(rimSets);
    TR_FIELD(stickerSets);
}

namespace {

engine::Color Rgb(int r, int g, int b) { return engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

// Shows entry `index` of the list and hides the others; an index outside the list changes nothing.
void ShowOnly(const std::vector<engine::Handle<engine::GameObject>>& sets, int32_t index) {
    // Returning before the loop matters: with an index of -1 the loop would hide every set,
    // whereas now the one on show stays.
    if (index < 0 || index >= static_cast<int32_t>(sets.size())) return;
    for (size_t i = 0; i < sets.size(); ++i)
        if (engine::GameObject* go = sets[i].Get()) go->SetActive(static_cast<int32_t>(i) == index);
}

}  // namespace

// A saved currClr is a position in this list, so reordering or inserting colours would repaint
// cars already saved. Index 1, for example, is the red 200, 24, 30.
CarCustomizations::CarCustomizations()
    : carClrs{Rgb(236, 236, 236), Rgb(200, 24, 30),  Rgb(24, 24, 28),   Rgb(30, 84, 200),  Rgb(250, 204, 20),
              Rgb(40, 160, 70),   Rgb(245, 120, 20), Rgb(170, 174, 180), Rgb(120, 50, 170), Rgb(30, 190, 210),
              Rgb(240, 90, 160),  Rgb(80, 84, 90),   Rgb(16, 36, 90),    Rgb(150, 220, 40), Rgb(110, 70, 40)} {}

void CarCustomizations::ApplyCustomizations(CarID carId) {
    const PlayerCustomizeData& record = PlayerDataPersistant::Instance().GetPlayerData(carId);

    const int32_t colour = record.currClr;
    // The range is checked while the index is still signed; as size_t a negative one would turn
    // into a huge position.
    if (colour >= 0 && colour < static_cast<int32_t>(carClrs.size())) {
        for (const auto& handle : carBodyRenderers)
            if (engine::Renderer* renderer = handle.Get())
                if (engine::Material* material = renderer->material()) material->SetColor(carClrs[static_cast<size_t>(colour)]);
    }
    ShowOnly(rimSets, record.currRim);
    ShowOnly(stickerSets, record.currSticker);

    // The lap timer sits on the car's own object, where the race reads it.
    PlayerMovement* car = GetComponentInParent<PlayerMovement>(true);
    engine::GameObject* carObject = car ? car->gameObject() : gameObject();
    const GameCore* core = GameCore::Instance();
    // No GameCore counts as not Multi, so an existing timer is then removed.
    const bool multi = core && core->gameMode == GameMode::Multi;
    TimeTrackMulti* timer = carObject->GetComponent<TimeTrackMulti>();
    // Both branches look at the timer already there, so applying the look again neither adds a
    // second one nor restarts the first.
    if (multi && !timer) {
        carObject->AddComponent<TimeTrackMulti>();
    } else if (!multi && timer) {
        // Destroys the timer component alone; the car's object stays.
        engine::Object::Destroy(timer);
    }
}

void CarCustomizations::SetActive(bool visible) {
    _bodyVisible = visible;
    // A list with entries decides alone, even if its handles are unset; the renderers are switched
    // only when it has no entries.
    if (!carBody.empty()) {
        for (const auto& handle : carBody)
            if (engine::GameObject* go = handle.Get()) go->SetActive(visible);
        return;
    }
    for (const auto& handle : carBodyRenderers)
        if (engine::Renderer* renderer = handle.Get()) renderer->SetEnabled(visible);
}

}  // namespace game
