#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "game/foundation/EngineTypes.h"
#include "game/progression/CarID.h"

namespace game {

// The race car's look: the paint, rim set and sticker set fitted in the garage, and the body
// shown or hidden (the blink after a hit). In Multi mode it also makes sure the car's object
// (the one with the controller, where the race reads it) carries the lap timer.
class CarCustomizations : public engine::MonoBehaviour {
public:
    CarCustomizations();

    // Paints carBodyRenderers with carClrs[fitted colour] of the car's profile record, shows the
    // fitted rim and sticker sets, and adds (Multi) or removes (other modes) the car's
    // TimeTrackMulti. A fitted index outside a list leaves that part as it is.
    void ApplyCustomizations(CarID carId);
    // Shows or hides carBody (or, when that list is empty, the body renderers).
    void SetActive(bool visible);
    bool BodyVisible() const { return _bodyVisible; }

    std::vector<engine::Color> carClrs;  // the paint palette, CLR_COUNT colours by default
    std::vector<engine::Handle<engine::Renderer>> carBodyRenderers;  // painted ("_Color")
    std::vector<engine::Handle<engine::GameObject>> carBody;         // shown and hidden
    std::vector<engine::Handle<engine::GameObject>> rimSets;         // one per rim index
    std::vector<engine::Handle<engine::GameObject>> stickerSets;     // one per sticker index

private:
    bool _bodyVisible = true;
};

}  // namespace game
