/*
 * Exercises a track block from its authored data to its life on the road. Templates come from a
 * BlockFactory, and Live turns one into an active copy, which is what the placement and message
 * tests work on. AddToBranch then feeds the copy's tokens into a TrackBranch, returns extra
 * branches where the road forks, and fills in the track position at which each exit ends. The
 * remaining tests cover layer difficulty ranges, the visibility of endless objects on a move, the
 * clearing of exit links on a pop, and which references a copy remaps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/foundation/GameMessages.h"
#include "game/track/BlocksBranch.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/EndlessObject.h"
#include "game/track/Mark.h"
#include "game/track/TrackBranch.h"
#include "support/HeadlessFixture.h"
#include "tests/game/track/TrackTestBlocks.h"

namespace blocktest {

using namespace engine;
using game::EndlessBlock;
using game::EndlessBlockLink;
using game::EndlessObject;
using game::Mark;
using game::TrackBranch;
using tracktest::BlockFactory;

// The function-local static outlives a single test, so whoever compares the whole journal has to
// clear it first.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class MoveRecorder : public MonoBehaviour {
public:
    void Before() { Journal().push_back("before"); }
    void After() { Journal().push_back("after"); }
};

// Binding the handlers to the message ids here is what lets a sent message reach the recorder; the
// methods are not called directly by the test.
TR_REGISTER_TYPE(MoveRecorder, MonoBehaviour) {
    t.Handler<&MoveRecorder::Before>(game::msg::ObjectOnMoveBefore);
    t.Handler<&MoveRecorder::After>(game::msg::ObjectOnMoveAfter);
}

class BlockTest : public testsupport::HeadlessTest {
protected:
    BlockFactory factory{runtime().Library()};

    // A live copy of a template, woken.
    EndlessBlock* Live(EndlessBlock* tpl) {
        GameObject* go = runtime().Instantiate(*tpl->gameObject());
        // Waking matters to the tests: a fork copy has one zero per exit in endTrackPositions
        // right after this, before it is added to any branch.
        go->SetActive(true);
        return go->GetComponent<EndlessBlock>();
    }
};

TEST_F(BlockTest, NewLayerAcceptsOneToHundredAndIsNotRelax) {
    EndlessBlock::Layer layer;
    EXPECT_EQ(layer.name, "Layer");
    EXPECT_EQ(layer.perc, 0.0f);
    EXPECT_EQ(layer.diffMin, 1);
    EXPECT_EQ(layer.diffMax, 100);
    EXPECT_FALSE(layer.IsRelax());
    layer.name = "SoftRelax2";
    EXPECT_TRUE(layer.IsRelax());
    layer.name = "relax";  // the test is case-sensitive
    EXPECT_FALSE(layer.IsRelax());
}

// With layers, the results are those of a minimum search starting at 100 and a maximum search
// starting at 0. The layer 120 to 150 therefore gives 100 and 150, and -20 to -5 gives -20 and 0.
// Without layers the answer is the full span, 0 to 100. With several layers the lowest diffMin and
// the highest diffMax may come from different ones, though here the second supplies both 5 and 90.
TEST_F(BlockTest, DifficultyBoundsAreCappedAndDefaultWithoutLayers) {
    struct Case {
        std::vector<std::pair<int, int>> layers;  // diffMin, diffMax
        int min;
        int max;
    };
    const Case cases[] = {
        {{}, 0, 100},
        {{{120, 150}}, 100, 150},
        {{{-20, -5}}, -20, 0},
        {{{10, 40}, {5, 90}, {30, 60}}, 5, 90},
    };
    for (const Case& c : cases) {
        EndlessBlock* block = Make("Block")->AddComponent<EndlessBlock>();
        for (auto [lo, hi] : c.layers) {
            EndlessBlock::Layer l;
            l.diffMin = lo;
            l.diffMax = hi;
            block->layers.push_back(l);
        }
        EXPECT_EQ(block->GetDifficultyMin(), c.min);
        EXPECT_EQ(block->GetDifficultyMax(), c.max);
    }
}

TEST_F(BlockTest, DifficultyRangeSkipsRelaxLayers) {
    EndlessBlock* block = Make("Block")->AddComponent<EndlessBlock>();
    EXPECT_FALSE(block->IsDifficultyInRange(1)) << "no layers: never in range";
    EndlessBlock::Layer relax;
    relax.name = "Relax";
    relax.diffMin = 0;
    block->layers = {relax};
    // These values all lie within the layer's 0 to 100, so only its relax name can be the reason
    // for the refusal.
    for (int d : {0, 1, 50, 100}) EXPECT_FALSE(block->IsDifficultyInRange(d)) << d;
    // In the two-argument form the layer index comes first and the difficulty second: layer 0,
    // difficulty 50.
    EXPECT_TRUE(block->IsDifficultyInRange(0, 50)) << "the layer test itself ignores relax";

    EndlessBlock::Layer hard;
    hard.name = "Hard";
    hard.diffMin = 20;
    hard.diffMax = 40;
    block->layers.push_back(hard);
    // Both bounds are inclusive: 20 and 40 are accepted, while 19 and 41, one step outside, are
    // not.
    EXPECT_FALSE(block->IsDifficultyInRange(19));
    EXPECT_TRUE(block->IsDifficultyInRange(20));
    EXPECT_TRUE(block->IsDifficultyInRange(40));
    EXPECT_FALSE(block->IsDifficultyInRange(41));
    EXPECT_FALSE(block->IsDifficultyInRange(5, 30)) << "a layer index outside the list";
}

TEST_F(BlockTest, EntryOnlyBlockHasNoExitPositions) {
    EndlessBlock* tpl = factory.Root("Dead end", EndlessBlock::Frequency::Low, EndlessBlock::CacheSize::Small);
    // The first link counts as the entry and gets no end position, so a block with this link alone
    // has an empty list. Asking for exit 0 must then give 0 and not read past the end.
    factory.Link(tpl, "In", Vector3(0, 0, 0));
    EndlessBlock* block = Live(tpl);
    EXPECT_TRUE(block->endTrackPositions.empty());
    EXPECT_EQ(block->GetMaxEndTrackPosition(), 0.0f);
    EXPECT_EQ(block->GetEndTrackPosition(0), 0.0f);
}

TEST_F(BlockTest, MaxEndIsZeroWhenEveryExitEndsBelowZero) {
    EndlessBlock* block = Live(factory.Fork("Fork"));
    ASSERT_EQ(block->endTrackPositions.size(), 2u);
    EXPECT_EQ(block->endTrackPositions[0], 0.0f) << "zeros when the block wakes";
    // The positions are overwritten by hand to show that the maximum never drops below 0: -5 and
    // -1 give 0, whereas -5 and 12 give 12.
    block->endTrackPositions = {-5.0f, -1.0f};
    EXPECT_EQ(block->GetMaxEndTrackPosition(), 0.0f);
    block->endTrackPositions = {-5.0f, 12.0f};
    EXPECT_EQ(block->GetMaxEndTrackPosition(), 12.0f);
}

// The 50 long block has 5 tokens of 10 each. They follow the token already in the branch, so they
// take indices 1 to 5 and the length grows from 10 to 60. End positions include the branch's
// startLength: 100 + 60 = 160.
TEST_F(BlockTest, StraightBlockAppendsItsTokensAndEndsWhereTheBranchEnds) {
    EndlessBlock* block = Live(factory.Straight("Straight", 50.0f, 5));
    auto branch = TrackBranch::Create();
    branch->startLength = 100.0f;
    Mark* before = factory.Token(Make("Earlier"), "Earlier", Vector3(0, 0, -10), 10.0f);
    branch->AddToken(before);
    EXPECT_EQ(block->AddToBranch(branch.get()), nullptr) << "no fork, no new branches";
    ASSERT_EQ(branch->Count(), 6);
    EXPECT_EQ((*branch)[1], block->firstToken.Get());
    EXPECT_EQ((*branch)[5]->name(), "Straight_T4");
    EXPECT_FLOAT_EQ(branch->Length(), 60.0f);
    ASSERT_EQ(block->endTrackPositions.size(), 1u);
    EXPECT_FLOAT_EQ(block->GetEndTrackPosition(0), 160.0f);
    EXPECT_FLOAT_EQ(block->GetMaxEndTrackPosition(), 160.0f);
}

// The stem of 20 starts at 40, so both exit branches start at 60, and their roads of 30 end at 90.
// The returned list follows the exit order, A before B.
TEST_F(BlockTest, ForkKeepsTheStemAndGivesEachExitPathItsOwnBranch) {
    EndlessBlock* block = Live(factory.Fork("Fork", 20.0f, 30.0f));
    auto branch = TrackBranch::Create();
    branch->startLength = 40.0f;
    EndlessBlock::BranchList* exits = block->AddToBranch(branch.get());
    ASSERT_NE(exits, nullptr);
    ASSERT_EQ(exits->size(), 2u);
    ASSERT_EQ(branch->Count(), 1) << "the fork token stays in the start branch";
    EXPECT_EQ((*branch)[0]->name(), "Fork_S");
    EXPECT_EQ((*(*exits)[0])[0]->name(), "Fork_A0");
    EXPECT_EQ((*(*exits)[1])[0]->name(), "Fork_B0");
    for (const auto& exit : *exits) EXPECT_FLOAT_EQ(exit->startLength, 60.0f);
    EXPECT_FLOAT_EQ(block->GetEndTrackPosition(0), 90.0f);
    EXPECT_FLOAT_EQ(block->GetEndTrackPosition(1), 90.0f);
}

// A path that forks again still keeps its own branch, with its sub-branches listed right behind it
// and before its sibling. Starts add up along the path: S is 10 long, so A and B start at 10; A
// adds another 10, so A1 and A2 start at 20.
TEST_F(BlockTest, NestedForkListsItsBranchesDepthFirst) {
    EndlessBlock* tpl = factory.Root("Double fork", EndlessBlock::Frequency::Low, EndlessBlock::CacheSize::Small);
    GameObject* root = tpl->gameObject();
    Mark* stem = factory.Token(root, "S", Vector3(0, 0, 0), 10.0f);
    Mark* a = factory.Token(root, "A", Vector3(-5, 0, 10), 10.0f);
    Mark* a1 = factory.Token(root, "A1", Vector3(-8, 0, 20), 5.0f);
    Mark* a2 = factory.Token(root, "A2", Vector3(-2, 0, 20), 7.0f);
    Mark* b = factory.Token(root, "B", Vector3(5, 0, 10), 4.0f);
    BlockFactory::Chain(stem, a);
    BlockFactory::Chain(stem, b);
    BlockFactory::Chain(a, a1);
    BlockFactory::Chain(a, a2);
    tpl->firstToken = stem;
    EndlessBlock* block = Live(tpl);
    auto branch = TrackBranch::Create();
    auto* exits = block->AddToBranch(branch.get());
    ASSERT_NE(exits, nullptr);
    std::vector<std::string> firsts;
    std::vector<float> starts;
    for (const auto& e : *exits) {
        firsts.push_back((*e)[0]->name());
        starts.push_back(e->startLength);
    }
    EXPECT_EQ(firsts, (std::vector<std::string>{"A", "A1", "A2", "B"}));
    EXPECT_EQ(starts, (std::vector<float>{10.0f, 20.0f, 20.0f, 10.0f}));
}

TEST_F(BlockTest, AuthoredTokenLoopEndsTheRoadInsteadOfFillingForever) {
    EndlessBlock* tpl = factory.Root("Loop", EndlessBlock::Frequency::Low, EndlessBlock::CacheSize::Small);
    Mark* a = factory.Token(tpl->gameObject(), "A", Vector3(0, 0, 0), 10.0f);
    Mark* b = factory.Token(tpl->gameObject(), "B", Vector3(0, 0, 10), 10.0f);
    BlockFactory::Chain(a, b);
    // This closes the ring: the walk goes A, B and back to A, where it has to stop with 2 tokens
    // added.
    BlockFactory::Chain(b, a);
    tpl->firstToken = a;
    EndlessBlock* block = Live(tpl);
    auto branch = TrackBranch::Create();
    block->AddToBranch(branch.get());
    EXPECT_EQ(branch->Count(), 2);
    // Placed again later on the same branch, its tokens are added again.
    block->AddToBranch(branch.get());
    // The stop applies to one placement and not to what the branch already holds, hence 2 + 2
    // tokens.
    EXPECT_EQ(branch->Count(), 4);
}

TEST_F(BlockTest, ObjectShowsOnlyForItsLayers) {
    EndlessObject* object = Make("Cone")->AddComponent<EndlessObject>();
    // Bits 0 and 2 are set. The expected values fit a shift count taken modulo 32: layer 32 acts
    // like 0, 33 like 1, and -1 like bit 31, which is clear here.
    object->layersMask = 0b101;
    struct Case {
        int layer;
        bool visible;
    };
    for (const Case c : {Case{0, true}, Case{1, false}, Case{2, true}, Case{-1, false}, Case{32, true}, Case{33, false}})
        EXPECT_EQ(object->IsVisibleFor(c.layer), c.visible) << c.layer;
}

TEST_F(BlockTest, MovingTheBlockSwitchesEveryRendererAndColliderOfItsObjects) {
    EndlessBlock* tpl = factory.Straight("Straight");
    GameObject* cone = factory.Child(tpl->gameObject(), "Cone", Vector3(0, 0, 10));
    cone->AddComponent<EndlessObject>()->layersMask = 0b10;
    cone->AddComponent<MeshRenderer>();
    // The recorder sits on the same object as the EndlessObject, so it sees the messages sent
    // around that object's own switch.
    cone->AddComponent<MoveRecorder>();
    GameObject* cap = factory.Child(cone, "Cap", Vector3(0, 1, 0));
    cap->AddComponent<MeshRenderer>();
    cap->AddComponent<BoxCollider>();
    GameObject* hidden = factory.Child(cone, "Hidden", Vector3(0, 2, 0));
    hidden->AddComponent<MeshRenderer>();
    // Deactivated in the template so that the copy has an inactive child too; a search that visits
    // active children only would miss its renderer.
    hidden->SetActive(false);
    GameObject* plain = factory.Child(tpl->gameObject(), "Tree", Vector3(5, 0, 10));
    plain->AddComponent<MeshRenderer>();

    EndlessBlock* block = Live(tpl);
    GameObject* go = block->gameObject();
    auto renderersOf = [&](const std::string& path) {
        return go->transform()->Find(path)->gameObject()->GetComponent<MeshRenderer>();
    };
    struct Case {
        int layer;
        bool shown;
    };
    // Layer 1 comes back at the end to prove that renderers and colliders switched off by the two
    // hidden cases are switched on again. The mask 0b10 has only bit 1 set.
    for (const Case c : {Case{1, true}, Case{0, false}, Case{-1, false}, Case{1, true}}) {
        Journal().clear();
        // Set to true before each move so that the check below proves the move itself clears it.
        block->toDelete = true;
        // The layer has to be in place before the broadcast, because the move is what applies it
        // to the objects.
        block->activeLayer = c.layer;
        go->BroadcastMessage(game::msg::OnMove, {}, SendMessageOptions::DontRequireReceiver);
        EXPECT_FALSE(block->toDelete);
        EXPECT_EQ(renderersOf("Cone")->enabled(), c.shown) << c.layer;
        EXPECT_EQ(renderersOf("Cone/Cap")->enabled(), c.shown) << c.layer;
        EXPECT_EQ(go->transform()->Find("Cone/Cap")->gameObject()->GetComponent<BoxCollider>()->enabled(), c.shown)
            << "hidden objects lose their collision too";
        EXPECT_EQ(renderersOf("Cone/Hidden")->enabled(), c.shown) << "inactive ones follow too";
        EXPECT_TRUE(renderersOf("Tree")->enabled()) << "not an endless object";
        // Exactly one pair per move, in this order, even though several renderers and a collider
        // are switched.
        EXPECT_EQ(Journal(), (std::vector<std::string>{"before", "after"}));
    }
}

TEST_F(BlockTest, PoppingClearsTheBranchOfEveryExitLink) {
    EndlessBlock* block = Live(factory.Fork("Fork"));
    game::EndlessTrackInternal::BlocksBranch a;
    game::EndlessTrackInternal::BlocksBranch b;
    // Link 0 is the entry, so the exits begin at 1. The links merely point at these local
    // branches, and popping resets the pointers without touching the branches themselves.
    block->links[1]->branch = &a;
    block->links[2]->branch = &b;
    block->gameObject()->BroadcastMessage(game::msg::OnPopFromTrack, {}, SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(block->links[1]->branch, nullptr);
    EXPECT_EQ(block->links[2]->branch, nullptr);
}

// References inside the copied hierarchy, such as links and firstToken, have to point into the
// copy, while those to other templates stay as they are. Otherwise a live block would work with
// the links and tokens of its template.
TEST_F(BlockTest, CopyKeepsAuthoredFieldsAndRemapsItsOwnReferences) {
    EndlessBlock* other = factory.Straight("Other");
    EndlessBlock* tpl = factory.Straight("Straight", 40.0f, 4, EndlessBlock::Frequency::High,
                                         EndlessBlock::CacheSize::Medium);
    tpl->id = 7;
    tpl->excludeFromRelax = true;
    tpl->links[1]->whiteList.emplace_back(other);
    // The template lists itself. The copy's entry has to name the copy, unlike the white list
    // entry above, whose target lies outside the copied hierarchy.
    tpl->links[1]->blackList.emplace_back(tpl);
    EndlessBlock* copy = Live(tpl);
    EXPECT_EQ(copy->id, 7);
    EXPECT_EQ(copy->frequency, EndlessBlock::Frequency::High);
    EXPECT_EQ(copy->cacheSize, EndlessBlock::CacheSize::Medium);
    EXPECT_TRUE(copy->excludeFromRelax);
    ASSERT_EQ(copy->layers.size(), 1u);
    EXPECT_EQ(copy->layers[0].name, "Easy");
    ASSERT_EQ(copy->links.size(), 2u);
    EXPECT_EQ(copy->links[0]->gameObject()->transform()->parent(), copy->transform());
    EXPECT_EQ(copy->firstToken->gameObject()->transform()->parent(), copy->transform());
    EXPECT_EQ(copy->links[1]->whiteList[0].Get(), other) << "a template outside the copy is kept";
    EXPECT_EQ(copy->links[1]->blackList[0].Get(), copy) << "the block itself becomes the copy";
}

}  // namespace blocktest
