#include "game/race/OncomingCue.h"

#include "engine/core/Reflect.h"
#include "game/frontend/GameSettings.h"
#include "game/race/OpponentMovement.h"

namespace game {

TR_REGISTER_TYPE(OncomingCue, MonoBehaviour) {
    TR_FIELD(vehicle);
    TR_FIELD(cue);
}

bool OncomingCue::Wanted() const {
    const OpponentMovement* car = vehicle.Get();
    return car && car->forwardDirectionOnLane < 0 && GameSettings::Current().colourBlindCues;
}

void OncomingCue::LateUpdate() {
    GameObject* sign = cue.Get();
    if (!sign) return;
    const bool wanted = Wanted();
    if (sign->activeSelf() != wanted) sign->SetActive(wanted);
}

void OncomingCue::OnDisable() {
    // A vehicle back in its pool comes out of it without last life's sign.
    if (GameObject* sign = cue.Get(); sign && sign->activeSelf()) sign->SetActive(false);
}

}  // namespace game
