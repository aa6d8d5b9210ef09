#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/Singleton.h"

namespace game {

// The game's sound. For now it holds the race music of the current world; sources, clips and
// the music and effects switches come with the sound work.
class SoundManager : public Singleton<SoundManager> {
public:
    // Its own creation step, without the singleton registration: found by the scene search.
    void Awake() override {}

    // Re-checks whether the device plays music of its own. There are no music sources yet, so
    // there is nothing to adjust.
    void UpdateDeviceMusicPlaying() {}

    engine::Handle<engine::Object> ingameMusic;  // an audio clip once the engine has them
};

}  // namespace game
