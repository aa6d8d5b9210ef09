// State the game keeps outside its scenes, for the whole-state hash.
#include "engine/core/StateHash.h"
#include "engine/core/StateHasher.h"
#include "game/track/EndlessTrackInternal.h"

namespace game {

namespace {

void HashTrackShuffle(engine::StateHasher& h) {
    for (uint32_t w : EndlessTrackInternal::Rng().state.s) h.U32(w);
}

[[maybe_unused]] const bool registered = (engine::StateHash::AddSource(&HashTrackShuffle), true);

}  // namespace

}  // namespace game
