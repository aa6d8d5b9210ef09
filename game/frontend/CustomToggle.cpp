/*
 * Connects the switch to the scene and keeps its picture in step with its state. A click message
 * goes on to the sound manager and changes neither _enabled nor the sprite here; both change
 * through SetEnable.
 */
#include "game/foundation/GameMessages.h"
#include "game/frontend/CustomToggle.h"

#include "engine/core/Reflect.h"
#include "game/frontend/SoundManager.h"

namespace game {

TR_REGISTER_TYPE(CustomToggle, MonoBehaviour) {
    TR_FIELD(img);
    TR_FIELD(sp);
    t.Handler<&CustomToggle::ToggleMusicOnOff>(msg::ToggleMusicOnOff);
    t.Handler<&CustomToggle::ToggleSoundsOnOff>(msg::ToggleSoundsOnOff);
}

void CustomToggle::Activate(bool state) {
    if (Image* image = img.Get()) image->gameObject()->SetActive(state);
}

// The state is stored even when the image or its sprite is missing. With one sprite in sp,
// switching on gives look 1, the size check fails and the old picture stays.
void CustomToggle::SetEnable(bool on) {
    _enabled = on;
    const size_t look = on ? 1 : 0;
    if (Image* image = img.Get())
        if (look < sp.size()) image->sprite = sp[look];
}

void CustomToggle::ToggleMusicOnOff() {
    if (SoundManager* sound = SoundManager::Instance()) sound->ToggleMusicOnOff();
}

void CustomToggle::ToggleSoundsOnOff() {
    if (SoundManager* sound = SoundManager::Instance()) sound->ToggleSoundsOnOff();
}

}  // namespace game
