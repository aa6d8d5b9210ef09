#include "game/frontend/PlaySound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/frontend/SoundManager.h"

namespace game {

TR_REGISTER_TYPE(PlaySound, MonoBehaviour) {}

void PlaySound::OnEnable() {
    auto* source = GetComponent<AudioSource>();
    if (!source) return;
    // Without a manager in the scene the stored switch decides.
    SoundManager* manager = SoundManager::Instance();
    bool soundsOn = manager ? manager->SoundsOn() : PlayerPrefs::GetInt(SoundManager::SOUNDS_KEY, 1) == 1;
    if (soundsOn) source->Play();
}

}  // namespace game
