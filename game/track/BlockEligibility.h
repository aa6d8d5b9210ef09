#pragma once

namespace game {

class EndlessBlock;
class EndlessBlockLink;

// Whether the streamer may put this block (its id in the world's list) next, as far as the block
// and the exit it would follow decide: in a relax stretch the block must not be excluded from
// relax, otherwise one of its non-relax layers must accept the difficulty; a non-empty white
// list of the exit admits only its blocks, else the black list's blocks are refused. Lists match
// by block id. Whether the id lies in the current ambient is the caller's to check.
bool BlockMayFollow(const EndlessBlock& block, int id, int difficulty, bool relax, const EndlessBlockLink* exit);

// The exit's lists alone; no exit admits every block.
bool ExitAdmits(const EndlessBlockLink* exit, int id);

}  // namespace game
