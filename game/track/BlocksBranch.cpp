/*
 * Finds a child among a branch's exits and empties a branch.
 */
#include "game/track/BlocksBranch.h"

namespace game {

int EndlessTrackInternal::BlocksBranch::LinkIndexOf(const BlocksBranch* child) const {
    for (size_t i = 0; i < links.size(); ++i)
        if (links[i] == child) return static_cast<int>(i);
    return static_cast<int>(links.size());
}

// Lets go of the nodes and children without resetting them; only this branch's share of
// trackBranch is released.
void EndlessTrackInternal::BlocksBranch::Reset() {
    head = tail = nullptr;
    prev = nullptr;
    links.clear();
    trackBranch.reset();
}

}  // namespace game
