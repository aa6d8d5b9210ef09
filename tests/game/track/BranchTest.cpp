/*
 * Checks how marks become measured road, first in single branches and then in a circuit built by a
 * Track. A branch lines marks up and measures them; a BranchNode fills its branch by walking the
 * chained marks when it wakes; the Track then lays the branches over one common distance when it
 * starts or when Build is called. EvaluateAt turns a distance back into a token and a point. A
 * node needs its tokens before it wakes, so objects are switched off while they are put together.
 */
#include <gtest/gtest.h>

#include "GeometryExpect.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/track/BranchNode.h"
#include "game/track/LevelManager.h"
#include "game/track/LevelObject.h"
#include "game/track/Mark.h"
#include "game/track/MarkManager.h"
#include "game/track/Track.h"
#include "game/track/TrackBranch.h"
#include "support/HeadlessFixture.h"

namespace branchtest {

using namespace engine;
using game::BranchNode;
using game::LevelManager;
using game::LevelObject;
using game::Mark;
using game::MarkManager;
using game::MarkType;
using game::Track;
using game::TrackBranch;
using game::Vector3G;

using tracktest::ExpectNear;
using tracktest::TOL;

class BranchTest : public testsupport::HeadlessTest {
protected:
    // The position is the near end of the mark, which runs on along z, so 5 m placed at z 10 end
    // at z 15. The width of 4 puts a side offset of 1 at 2 m from the middle line.
    Mark* MakeRect(const std::string& name, float length, Vector3G position = {}, GameObject* parent = nullptr) {
        GameObject* go = Make(name, parent);
        go->transform()->SetPosition(position);
        Mark* mark = go->AddComponent<Mark>();
        mark->type = MarkType::Rect;
        mark->lengthOrRadius = length;
        mark->width = 4.0f;
        return mark;
    }
    // Both marks record the link, and the order of calls matters: a node follows the first next
    // link, and a fork lists its ways in this order.
    static void Chain(Mark* from, Mark* to) {
        from->nextLinks.emplace_back(to);
        to->prevLinks.emplace_back(from);
    }
};

TEST_F(BranchTest, NewBranchIsEmptyWithUnitScaleAndAllMaskBits) {
    auto branch = TrackBranch::Create();
    EXPECT_EQ(branch->Count(), 0);
    EXPECT_EQ(branch->Length(), 0.0f);
    EXPECT_EQ(branch->LengthScale(), 1.0f);
    EXPECT_EQ(branch->startLength, 0.0f);
    EXPECT_EQ(branch->mask, -1);
    EXPECT_EQ((*branch)[0], nullptr);
    Vector3G pos(1, 1, 1), tang(1, 1, 1);
    // With no token to find, the call still overwrites the ones put in here with zeros.
    EXPECT_EQ(branch->EvaluateAt(5.0f, 0.0f, pos, tang), nullptr);
    EXPECT_EQ(pos, Vector3G::zero());
    EXPECT_EQ(tang, Vector3G::zero());
}

TEST_F(BranchTest, TokensAreMeasuredFromTheBranchStart) {
    Mark* first = MakeRect("first", 10.0f);
    Mark* second = MakeRect("second", 5.0f, {0.0f, 0.0f, 10.0f});
    auto branch = TrackBranch::Create();
    branch->AddToken(first);
    branch->AddToken(second);
    ASSERT_EQ(branch->Count(), 2);
    EXPECT_EQ((*branch)[1], second);
    EXPECT_EQ(branch->BranchTokens()[1].startLength, 10.0f);
    EXPECT_EQ(branch->Length(), 15.0f);
    EXPECT_EQ(second->TrackBranch(), branch);
    EXPECT_EQ(second->TrackBranchIndex(), 1);

    branch->startLength = 100.0f;
    EXPECT_FLOAT_EQ(branch->GetTrackPosition(second, 0.5f), 112.5f);
    branch->SetLengthScale(2.0f);
    // The scale stretches distances inside the branch but not its start: 100 + (10 + 2.5) * 2 =
    // 125. Behind the token, -0.2 of its 5 m gives 100 + (10 - 1) * 2 = 118.
    EXPECT_FLOAT_EQ(branch->GetTrackPosition(second, 0.5f), 125.0f);
    EXPECT_FLOAT_EQ(branch->GetTrackPosition(first, 1.0f), 120.0f);
    EXPECT_FLOAT_EQ(branch->GetTrackPosition(second, -0.2f), 118.0f) << "extrapolates behind the token";

    // A token recorded under an index this branch does not have is measured from the branch start.
    auto longer = TrackBranch::Create();
    for (int i = 0; i < 3; ++i) longer->AddToken(MakeRect("x" + std::to_string(i), 1.0f));
    // This overwrites the index recorded in the token with 3, while the first branch has only two
    // tokens. Its 2.5 m then count from 0: 100 + 2.5 * 2 = 105.
    longer->AddToken(second);
    EXPECT_EQ(second->TrackBranchIndex(), 3);
    EXPECT_FLOAT_EQ(branch->GetTrackPosition(second, 0.5f), 105.0f);
}

TEST_F(BranchTest, EvaluateAtClampsToTheBranchAndPrefersTheEarlierTokenAtAJoin) {
    Mark* first = MakeRect("first", 10.0f);
    Mark* second = MakeRect("second", 5.0f, {0.0f, 0.0f, 10.0f});
    auto branch = TrackBranch::Create();
    branch->AddToken(first);
    branch->AddToken(second);
    struct Case {
        float offset;
        Mark* token;
        Vector3G pos;
    };
    // An offset of 10 is both the end of the first mark and the start of the second, and the first
    // wins. Offsets of -3 and 99 are held to the ends, 0 and 15.
    const Case cases[] = {
        {10.0f, first, {0.0f, 0.0f, 10.0f}},  {-3.0f, first, {0.0f, 0.0f, 0.0f}}, {99.0f, second, {0.0f, 0.0f, 15.0f}},
        {12.5f, second, {0.0f, 0.0f, 12.5f}}, {0.0f, first, {0.0f, 0.0f, 0.0f}},  {4.0f, first, {0.0f, 0.0f, 4.0f}},
    };
    for (const Case& test : cases) {
        Vector3G pos, tang;
        EXPECT_EQ(branch->EvaluateAt(test.offset, 0.0f, pos, tang), test.token) << test.offset;
        ExpectNear(pos, test.pos);
        ExpectNear(tang, {0.0f, 0.0f, 1.0f});
    }

    // Placed at 100 on the track and stretched twice: 30 m of track cover the 15 m.
    branch->startLength = 100.0f;
    branch->SetLengthScale(2.0f);
    Vector3G pos, tang;
    // The track position is first taken back to branch metres: (125 - 100) / 2 = 12.5, which is
    // 2.5 m into the second mark. The side offsets 1 and -1 reach its edges at x 2 and -2.
    EXPECT_EQ(branch->EvaluateAt(125.0f, 1.0f, pos, tang), second);
    ExpectNear(pos, {2.0f, 0.0f, 12.5f});
    EXPECT_EQ(branch->EvaluateAt(110.0f, -1.0f, pos, tang), first);
    ExpectNear(pos, {-2.0f, 0.0f, 5.0f});
}

TEST_F(BranchTest, ClearEmptiesTheBranchButTokensKeepTheirLinks) {
    Mark* first = MakeRect("first", 10.0f);
    auto branch = TrackBranch::Create();
    branch->AddToken(first);
    branch->Clear();
    EXPECT_EQ(branch->Count(), 0);
    EXPECT_EQ(branch->Length(), 0.0f);
    EXPECT_EQ(first->TrackBranch(), branch);
    EXPECT_EQ(first->TrackBranchIndex(), 0);
    // Added again after Clear, the token is measured from 0, so the length is 10 and not 20.
    branch->AddToken(first);
    EXPECT_EQ(branch->Length(), 10.0f);
}

TEST_F(BranchTest, BranchesCompareByTheirStart) {
    auto early = TrackBranch::Create();
    auto late = TrackBranch::Create();
    early->startLength = 5.0f;
    late->startLength = 50.0f;
    EXPECT_EQ(early->CompareTo(*late), -1);
    EXPECT_EQ(late->CompareTo(*early), 1);
    EXPECT_EQ(early->CompareTo(*early), 0);
    EXPECT_TRUE(*early < *late);
    TrackBranch::BranchToken a{nullptr, 1.0f}, b{nullptr, 2.0f};
    EXPECT_EQ(a.CompareTo(b), -1);
    EXPECT_TRUE(a < b);
}

// --- Circuit ---------------------------------------------------------------------------------------

// root r (20 m) forks into a (30 m) and b (10 m), which merge into m (20 m), which leads back to r.
class CircuitTest : public BranchTest {
protected:
    void SetUp() override {
        Make("marks")->AddComponent<MarkManager>();
        r = MakeRect("r", 20.0f, {0.0f, 0.0f, 0.0f});
        // Track distances add up mark lengths, not positions: a ends at z 50 and m lies at z 60,
        // yet m starts at 50 on the track.
        a = MakeRect("a", 30.0f, {-10.0f, 0.0f, 20.0f});
        b = MakeRect("b", 10.0f, {10.0f, 0.0f, 20.0f});
        m = MakeRect("m", 20.0f, {0.0f, 0.0f, 60.0f});
        Chain(r, a);
        Chain(r, b);
        Chain(a, m);
        Chain(b, m);
        Chain(m, r);
        start = Make("start");
        start->transform()->SetPosition(Vector3(0.0f, 0.0f, 5.0f));
    }
    // The track object is made inactive so that every node exists before anything wakes.
    Track* MakeTrack() {
        GameObject* trackObject = Make("circuit");
        trackObject->SetActive(false);
        Track* track = trackObject->AddComponent<Track>();
        track->startTransforms.emplace_back(start->transform());
        nodeR = AddNode(trackObject, "R", r, r, 0b01);
        nodeA = AddNode(trackObject, "A", a, a, 0b01);
        nodeB = AddNode(trackObject, "B", b, b, 0b10);
        nodeM = AddNode(trackObject, "M", m, m, 0b01);
        trackObject->SetActive(true);
        return track;
    }
    BranchNode* AddNode(GameObject* trackObject, const std::string& name, Mark* from, Mark* to, int mask) {
        BranchNode* node = Make(name, trackObject)->AddComponent<BranchNode>();
        node->startToken = from;
        node->endToken = to;
        node->mask = mask;
        return node;
    }

    Mark *r = nullptr, *a = nullptr, *b = nullptr, *m = nullptr;
    GameObject* start = nullptr;
    BranchNode *nodeR = nullptr, *nodeA = nullptr, *nodeB = nullptr, *nodeM = nullptr;
};

// Both ways of the fork must cover the same track distance, so the shorter b is stretched by 30 /
// 10 = 3. Both run from 20 to 50, m adds 20, and the whole track is 70.
TEST_F(CircuitTest, BuildLaysParallelBranchesOverTheSameDistance) {
    Track* track = MakeTrack();
    Frames(1);  // the build runs when the track starts
    EXPECT_EQ(track->GetRootBranch(), nodeR->Branch());
    EXPECT_EQ(track->GetNodeFromBranch(nodeB->Branch().get()), nodeB);
    EXPECT_EQ(nodeR->Branch()->mask, 0b01);

    EXPECT_EQ(nodeR->Branch()->startLength, 0.0f);
    EXPECT_EQ(nodeA->Branch()->startLength, 20.0f);
    EXPECT_EQ(nodeB->Branch()->startLength, 20.0f);
    EXPECT_FLOAT_EQ(nodeA->Branch()->LengthScale(), 1.0f);
    EXPECT_FLOAT_EQ(nodeB->Branch()->LengthScale(), 3.0f);
    EXPECT_EQ(nodeM->Branch()->startLength, 50.0f) << "after the longer of the two";
    EXPECT_FLOAT_EQ(track->Length(), 70.0f);
    EXPECT_FLOAT_EQ(track->GetStartOffset(), 5.0f);
    // Only one start was given, so index 3 has an offset of 0 and no root branch.
    EXPECT_EQ(track->GetStartOffset(3), 0.0f);
    EXPECT_EQ(track->GetRootBranch(3), nullptr);
    EXPECT_TRUE(log().Contains(LogLevel::Info, "startOffsets[0] = 5"));
    EXPECT_TRUE(log().Contains(LogLevel::Info, "Track length: 70"));

    std::vector<BranchNode*> next;
    for (const auto& n : nodeR->NextLinks()) next.push_back(n.Get());
    EXPECT_EQ(next, (std::vector<BranchNode*>{nodeA, nodeB}));
    ASSERT_EQ(nodeM->PrevLinks().size(), 2u);
    EXPECT_EQ(nodeR->PrevLinks().front().Get(), nodeM);
    EXPECT_FALSE(nodeR->NoThrough());
    // Loop speaks of the marks walked inside one node, so it stays false although the circuit
    // leads back to r.
    EXPECT_FALSE(nodeR->Loop());
}

TEST_F(CircuitTest, EvaluateAtFindsTheBranchUnderATrackPositionAndWraps) {
    Track* track = MakeTrack();
    Frames(1);
    const TrackBranch* root = track->GetRootBranch().get();
    struct Case {
        float trackPos;
        int mask;
        Mark* token;
        Vector3G pos;
    };
    // Positions count from the start offset of 5, so 30 means 35 on the track, 15 past the fork.
    // On b, 15 / 3 = 5 m gives z 25; on a the full 15 m gives z 35. With all mask bits set both
    // ways match, and b is the one found.
    const Case cases[] = {
        {0.0f, -1, r, {0.0f, 0.0f, 5.0f}},        // the start position
        {30.0f, -1, b, {10.0f, 0.0f, 25.0f}},     // 35 on the track, half way along the stretched b
        {30.0f, 0b01, a, {-10.0f, 0.0f, 35.0f}},  // b's mask excludes it: a instead
        {60.0f, -1, m, {0.0f, 0.0f, 75.0f}},      // 65: three quarters along m
        {-10.0f, -1, m, {0.0f, 0.0f, 75.0f}},     // -5 wraps to 65
        {70.0f, -1, r, {0.0f, 0.0f, 5.0f}},       // 75 wraps to 5
    };
    for (const Case& test : cases) {
        Vector3G pos, tang;
        EXPECT_EQ(track->EvaluateAt(root, test.trackPos, 0.0f, test.mask, pos, tang), test.token) << test.trackPos;
        ExpectNear(pos, test.pos);
    }
    // Nothing beyond the root is reachable with mask 0.
    Vector3G pos(1, 1, 1), tang(1, 1, 1);
    EXPECT_EQ(track->EvaluateAt(root, 30.0f, 0.0f, 0, pos, tang), nullptr);
    EXPECT_EQ(pos, Vector3G::zero());
    EXPECT_EQ(tang, Vector3G::zero());
    EXPECT_EQ(track->EvaluateAt(nullptr, 0.0f, 0.0f, -1, pos, tang), nullptr);
}

TEST_F(CircuitTest, StartOffsetCountsTheTokensBeforeTheStartInItsBranch) {
    // The root branch now runs r then a, and the start lies on a.
    start->transform()->SetPosition(Vector3(-10.0f, 0.0f, 35.0f));
    GameObject* trackObject = Make("circuit");
    trackObject->SetActive(false);
    Track* track = trackObject->AddComponent<Track>();
    track->startTransforms.emplace_back(start->transform());
    // One node spans two marks here. The start lies 15 m into a, and the 20 m of r come before it,
    // so the offset is 35.
    AddNode(trackObject, "RA", r, a, -1);
    AddNode(trackObject, "M", m, m, -1);
    trackObject->SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(track->GetStartOffset(), 35.0f);
}

TEST_F(CircuitTest, StartTokensAreFoundThroughTheLevelIndexToo) {
    GameObject* level = Make("level");
    LevelManager* levelManager = level->AddComponent<LevelManager>();
    levelManager->worldBoundsMin = Vector3(-500.0f, -10.0f, -500.0f);
    levelManager->worldBoundsMax = Vector3(500.0f, 10.0f, 500.0f);
    for (Mark* token : {r, a, b, m}) {
        token->transform()->SetParent(level->transform(), true);
        token->gameObject()->AddComponent<LevelObject>()->category = "tokens";
    }
    // Called once the bounds, parents and categories are set, and before the track looks for its
    // start. The marks lie well inside the bounds.
    levelManager->Initialize();
    Track* track = MakeTrack();
    track->Build();
    EXPECT_FLOAT_EQ(track->GetStartOffset(), 5.0f);
    EXPECT_FLOAT_EQ(track->Length(), 70.0f);
}

// The walk takes the first next link each time, so from p it goes p, q, s and does not enter side.
// It stops at the end token, at a mark without a next link, or at the first repeat, here where s
// leads back to p.
TEST_F(BranchTest, NodesFollowTheFirstNextLinkUpToTheEndToken) {
    Mark* p = MakeRect("p", 5.0f);
    Mark* q = MakeRect("q", 5.0f);
    Mark* s = MakeRect("s", 5.0f);
    Mark* side = MakeRect("side", 5.0f);
    Chain(p, q);
    Chain(p, side);
    Chain(q, s);
    Chain(s, p);
    struct Case {
        const char* what;
        Mark* from;
        Mark* to;
        int count;
        bool noThrough;
        bool loop;
    };
    // Loop is also set when the end token itself links back to the start, as s does. Stopping at
    // q, which leads on to s, sets neither flag.
    const Case cases[] = {
        {"p to q", p, q, 2, false, false},
        {"p round to s", p, s, 3, false, true},
        {"an end token never met stops at the first repeat", p, side, 3, false, true},
        {"a dead end", side, nullptr, 1, true, false},
    };
    for (const Case& test : cases) {
        GameObject* trackObject = Make("track");
        trackObject->AddComponent<Track>();
        GameObject* nodeObject = Make("node", trackObject);
        // Off while the tokens are set. Switching it on fills the branch at once, so the count is
        // read without running a frame.
        nodeObject->SetActive(false);
        BranchNode* node = nodeObject->AddComponent<BranchNode>();
        node->startToken = test.from;
        node->endToken = test.to;
        nodeObject->SetActive(true);
        EXPECT_EQ(node->Branch()->Count(), test.count) << test.what;
        EXPECT_EQ(node->NoThrough(), test.noThrough) << test.what;
        EXPECT_EQ(node->Loop(), test.loop) << test.what;
        EXPECT_EQ(node->Track(), trackObject->GetComponent<Track>());
    }
}

}  // namespace branchtest
