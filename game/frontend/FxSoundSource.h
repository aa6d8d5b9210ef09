#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// A positional effect channel: its own scene object with one source.
struct FxSoundSource {
    engine::Handle<engine::GameObject> go;
    engine::Handle<engine::AudioSource> s;
};

}  // namespace game
