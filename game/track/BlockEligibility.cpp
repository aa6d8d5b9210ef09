/*
 * Decides by block id whether a block may follow an exit.
 */
#include "game/track/BlockEligibility.h"

#include <vector>

#include "game/track/EndlessBlock.h"
#include "game/track/EndlessBlockLink.h"

namespace game {

namespace {

// Handles that no longer resolve are skipped, so they match no id.
bool ListHas(const std::vector<engine::Handle<EndlessBlock>>& list, int id) {
    for (const auto& h : list)
        if (const EndlessBlock* b = h.Get(); b && b->id == id) return true;
    return false;
}

}  // namespace

bool ExitAdmits(const EndlessBlockLink* exit, int id) {
    if (!exit) return true;
    // A non-empty white list settles the answer alone; an id on both lists is admitted.
    if (!exit->whiteList.empty()) return ListHas(exit->whiteList, id);
    return !ListHas(exit->blackList, id);
}

bool BlockMayFollow(const EndlessBlock& block, int id, int difficulty, bool relax, const EndlessBlockLink* exit) {
    if (relax ? block.excludeFromRelax : !block.IsDifficultyInRange(difficulty)) return false;
    return ExitAdmits(exit, id);
}

}  // namespace game
