#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"
#include "game/track/EndlessTrackInternal.h"

namespace game {

class EndlessBlock;
class Mark;

// An attachment frame of a block (its local pose inside the block): the entry, or an exit with
// the rules for which blocks may follow it.
class EndlessBlockLink : public engine::MonoBehaviour {
public:
    void OnPopFromTrack() { branch = nullptr; }

    // Authored. A non-empty white list admits only its blocks; otherwise the black list's are refused.
    std::vector<engine::Handle<EndlessBlock>> blackList;
    std::vector<engine::Handle<EndlessBlock>> whiteList;
    engine::Handle<Mark> firstBranchToken;  // exits: first token of the road leaving through it

    // The block branch continuing through this exit while the block is on the track. Not
    // registered: it points into the streamer, which sets it when it places the block.
    EndlessTrackInternal::BlocksBranch* branch = nullptr;
};

}  // namespace game
