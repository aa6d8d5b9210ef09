/*
 * Sums frame time in `timer` and copies it to what Seconds() returns, so both start again from 0
 * together.
 */
#include "game/multi/TimeTrackMulti.h"

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"

namespace game {

TR_REGISTER_TYPE(TimeTrackMulti, MonoBehaviour) { TR_STATE(timer); }

void TimeTrackMulti::Restart() {
    timer = 0.0f;
    SetSeconds(0.0f);
}

void TimeTrackMulti::Update() {
    timer += Time::deltaTime();
    SetSeconds(timer);
}

}  // namespace game
