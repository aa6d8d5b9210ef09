/*
 * Checks the rule for which block may come after an exit, as decided by BlockMayFollow and
 * ExitAdmits. The fixture builds blocks that carry a single layer and exits that carry a white and
 * a black list; one table then combines them with a difficulty and a relax flag. The rows share
 * these blocks and exits, and each row makes its own call with its own expected answer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/track/BlockEligibility.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessBlockLink.h"
#include "support/HeadlessFixture.h"

namespace {

using game::EndlessBlock;
using game::EndlessBlockLink;

class BlockEligibilityTest : public testsupport::HeadlessTest {
protected:
    EndlessBlock* Block(int id, const char* layer, int diffMin, int diffMax, bool excludeFromRelax = false) {
        auto* b = Make("Block")->AddComponent<EndlessBlock>();
        b->id = id;
        b->excludeFromRelax = excludeFromRelax;
        EndlessBlock::Layer l;
        l.name = layer;
        l.diffMin = diffMin;
        l.diffMax = diffMax;
        b->layers = {l};
        return b;
    }
    EndlessBlockLink* Exit(std::vector<EndlessBlock*> white, std::vector<EndlessBlock*> black) {
        auto* link = Make("Exit")->AddComponent<EndlessBlockLink>();
        for (EndlessBlock* b : white) link->whiteList.emplace_back(b);
        for (EndlessBlock* b : black) link->blackList.emplace_back(b);
        return link;
    }
};

TEST_F(BlockEligibilityTest, TheBlocksLayersAndTheExitsListsDecide) {
    EndlessBlock* easy = Block(3, "Layer", 1, 50);
    // The relax row offers difficulty 200 to this block, above its diffMax of 100, and still
    // expects it to be admitted: the range does not decide there.
    EndlessBlock* calm = Block(4, "Relax", 1, 100);
    EndlessBlock* busy = Block(5, "Layer", 1, 100, true);
    EndlessBlockLink* onlyCalm = Exit({calm}, {});
    EndlessBlockLink* notEasy = Exit({}, {easy});
    // The same block sits on both lists, so the expected result shows which list prevails.
    EndlessBlockLink* whiteWins = Exit({easy}, {easy});
    struct Case {
        const char* name;
        EndlessBlock* block;
        int difficulty;
        bool relax;
        EndlessBlockLink* exit;
        bool mayFollow;
    };
    const Case cases[] = {
        {"difficulty inside a layer", easy, 30, false, nullptr, true},
        {"difficulty above every layer", easy, 60, false, nullptr, false},
        {"a relax layer never takes a difficulty", calm, 30, false, nullptr, false},
        {"relax admits what is not excluded", calm, 200, true, nullptr, true},
        {"relax refuses the excluded", busy, 30, true, nullptr, false},
        {"a white list admits only its blocks", easy, 30, false, onlyCalm, false},
        {"a white list admits its block", calm, 0, true, onlyCalm, true},
        {"a black list refuses its block", easy, 30, false, notEasy, false},
        {"a black list admits the others", busy, 30, false, notEasy, true},
        {"a white list outweighs the black list", easy, 30, false, whiteWins, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(game::BlockMayFollow(*c.block, c.block->id, c.difficulty, c.relax, c.exit), c.mayFollow);
    }
    // Without an exit there are no lists to refuse a block; 3 is the id of the easy block.
    EXPECT_TRUE(game::ExitAdmits(nullptr, 3));
}

}  // namespace
