#pragma once

#include <memory>
#include <vector>

#include "game/foundation/EngineTypes.h"
#include "game/track/EndlessTrackInternal.h"
#include "game/track/TrackBranch.h"

namespace game {

// A chain of placed blocks and the track branch holding their tokens. At a fork tail block each
// exit continues in a child branch (links, indexed by exit); a child keeps its parent in `prev`
// while the parent still has blocks.
class EndlessTrackInternal::BlocksBranch {
public:
    BlocksBranch() = default;
    explicit BlocksBranch(std::shared_ptr<TrackBranch> branch) : trackBranch(std::move(branch)) {}

    bool HasBlocks() const { return head != nullptr; }
    // Index of the child in links; links.size() when it is not there.
    int LinkIndexOf(const BlocksBranch* child) const;
    void Reset();

    BlockNode* head = nullptr;
    BlockNode* tail = nullptr;
    BlocksBranch* prev = nullptr;
    std::vector<BlocksBranch*> links;  // empty unless the tail block is a fork
    std::shared_ptr<TrackBranch> trackBranch;
};

}  // namespace game
