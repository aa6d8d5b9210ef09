/*
 * Follows a car along a laid road and checks what EndlessPlayer reports about it: token, block,
 * branch, distance and difficulty. Lay puts live block copies end to end, feeds their tokens into
 * one TrackBranch and chains a BlockNode for each; StartRunning then takes that BlocksBranch as
 * the road. DriveTo moves the car and runs one frame, in which the runner catches up with the new
 * position. Recorders on the car and the camera write the run messages they receive to a shared
 * journal, so tests can check both receivers and order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/render/Camera.h"
#include "game/foundation/GameMessages.h"
#include "game/track/BlockNode.h"
#include "game/track/BlocksBranch.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/Mark.h"
#include "game/track/TrackBranch.h"
#include "support/HeadlessFixture.h"
#include "tests/game/track/TrackTestBlocks.h"

namespace runnertest {

using namespace engine;
using game::EndlessBlock;
using game::EndlessPlayer;
using game::Mark;
using game::TrackBranch;
using BlockNode = game::EndlessTrackInternal::BlockNode;
using BlocksBranch = game::EndlessTrackInternal::BlocksBranch;
using tracktest::BlockFactory;

// Shared by both recorders, so the order of entries is also the order between car and camera. The
// fixture's constructor empties it, since the static lasts across tests.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Writes "<object>:<message>" for each run message its object receives.
class RunRecorder : public MonoBehaviour {
public:
    void Note(const char* what) { Journal().push_back(gameObject()->name() + ":" + what); }
    void OnStartRunning() { Note("start"); }
    void OnBlockChanged() { Note("block"); }
    void OnBranchChanged() { Note("branch"); }
    void OnEndRunning() { Note("end"); }
};

TR_REGISTER_TYPE(RunRecorder, MonoBehaviour) {
    t.Handler<&RunRecorder::OnStartRunning>(game::msg::OnStartRunning);
    t.Handler<&RunRecorder::OnBlockChanged>(game::msg::OnBlockChanged);
    t.Handler<&RunRecorder::OnBranchChanged>(game::msg::OnBranchChanged);
    t.Handler<&RunRecorder::OnEndRunning>(game::msg::OnEndRunning);
}

class RunnerTest : public testsupport::HeadlessTest {
protected:
    // Both objects carry a recorder, which lets a test tell a message sent to the car alone from
    // one sent to the camera as well.
    RunnerTest() {
        Journal().clear();
        car = tracktest::MakePlayer();
        car->AddComponent<RunRecorder>();
        runner = car->GetComponent<EndlessPlayer>();
        GameObject* camera = Make("Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        camera->AddComponent<RunRecorder>();
    }

    // Live copies of the templates laid end to end along +z from `z`, chained in `branch`.
    void Lay(BlocksBranch& branch, const std::vector<EndlessBlock*>& templates, float z = 0.0f) {
        // A branch that already has tokens is extended, so a second call on it appends road behind
        // the first.
        if (!branch.trackBranch) branch.trackBranch = TrackBranch::Create();
        for (EndlessBlock* tpl : templates) {
            GameObject* go = runtime().Instantiate(*tpl->gameObject());
            go->SetActive(true);
            // The copy is positioned and told of the move before its tokens join the branch, the
            // order in which a block is placed here.
            go->transform()->SetPosition(Vector3(0, 0, z));
            go->BroadcastMessage(game::msg::OnMove, {}, SendMessageOptions::DontRequireReceiver);
            EndlessBlock* block = go->GetComponent<EndlessBlock>();
            // Overwritten by each block, so after the call it holds the result of the last one
            // only: null for a straight block, the exit branches for a fork.
            exits = block->AddToBranch(branch.trackBranch.get());
            nodes.push_back(std::make_unique<BlockNode>(go));
            BlockNode* node = nodes.back().get();
            if (branch.tail) {
                branch.tail->next = node;
                node->prev = branch.tail;
            } else {
                branch.head = node;
            }
            branch.tail = node;
            // A track position serves as the next z, which works while the road is straight and
            // both count from 0: a first block of 20 puts the next one at z = 20.
            z = block->GetMaxEndTrackPosition();
        }
    }

    void DriveTo(float z, float x = 0.0f) {
        car->transform()->SetPosition(Vector3(x, 0, z));
        Frames(1);
    }

    int Count(const std::string& entry) const {
        int n = 0;
        // The comparison yields 0 or 1, so the sum is the number of matching entries.
        for (const auto& e : Journal()) n += e == entry;
        return n;
    }

    GameObject* car = nullptr;
    EndlessPlayer* runner = nullptr;
    BlockFactory factory{runtime().Library()};
    // Owns the nodes that the branches link by raw pointer. Holding them through unique_ptr keeps
    // their addresses valid when the vector grows.
    std::vector<std::unique_ptr<BlockNode>> nodes;
    EndlessBlock::BranchList* exits = nullptr;
};

// Metres are divided by 20, halves go to the even neighbour, and the result stops at 100. So 30
// gives 1.5 and becomes 2, 50 gives 2.5 and also becomes 2, 70 gives 3.5 and becomes 4, and 50000
// is held at 100.
TEST_F(RunnerTest, DifficultyIsOnePointPerTwentyMetresRoundedToEven) {
    struct Case {
        float meters;
        int difficulty;
    };
    for (const Case c : {Case{0.0f, 0}, Case{29.9f, 1}, Case{30.0f, 2}, Case{50.0f, 2}, Case{70.0f, 4},
                         Case{1990.0f, 100}, Case{2000.0f, 100}, Case{50000.0f, 100}}) {
        runner->sessionMeters = c.meters;
        EXPECT_EQ(runner->GetDifficultyValue(), c.difficulty) << c.meters;
    }
}

TEST_F(RunnerTest, StartingActivatesTheCarAndTellsItAndTheCamera) {
    BlocksBranch branch;
    Lay(branch, {factory.Straight("A")});
    // The car is made inactive, dead and 12 metres into a session, so the checks after the start
    // prove that each of these is reset.
    car->SetActive(false);
    runner->died = true;
    runner->sessionMeters = 12.0f;
    car->transform()->SetPosition(Vector3(4.25f, 0, 10));
    runner->StartRunning(&branch);
    EXPECT_TRUE(car->activeSelf());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Player:start", "Player:block", "Camera:start", "Camera:block"}));
    EXPECT_EQ(runner->ActiveBranch(), &branch);
    EXPECT_EQ(runner->ActiveBlock(), branch.head);
    EXPECT_FALSE(runner->IsDied());
    EXPECT_EQ(runner->SessionMeters(), 0.0f);
    // Progress is a fraction of the token: 10 along a token of 25 gives 0.4. The sideways value is
    // scaled too, with 4.25 reading as 0.5, while tokenPos keeps the plain 4.25.
    EXPECT_FLOAT_EQ(runner->TokenLongitudinal(), 0.4f);
    EXPECT_FLOAT_EQ(runner->TokenTrasversal(), 0.5f);
    EXPECT_FLOAT_EQ(runner->TokenTangent().z, 1.0f);
    EXPECT_FLOAT_EQ(runner->tokenPos.x, 4.25f);
}

TEST_F(RunnerTest, PassesSeveralShortTokensInOneFrame) {
    BlocksBranch branch;
    // Ten tokens share 10 metres, 1 each, so the jump from 0.5 to 7.5 has to advance seven tokens
    // in a single update and end halfway along token 7.
    Lay(branch, {factory.Straight("Short", 10.0f, 10)});
    car->transform()->SetPosition(Vector3(0, 0, 0.5f));
    runner->StartRunning(&branch);
    DriveTo(7.5f);
    EXPECT_EQ(runner->LastTokenIndex(), 7);
    EXPECT_NEAR(runner->TokenLongitudinal(), 0.5f, 1e-4f);
    EXPECT_NEAR(runner->TrackPos(), 7.5f, 1e-4f);
    // The session counts from the start of the road, not from the 0.5 where the car stood.
    EXPECT_NEAR(runner->SessionMeters(), 7.5f, 1e-4f);
    EXPECT_EQ(runner->LastToken()->name(), "Short_T7");
}

TEST_F(RunnerTest, EnteringTheNextBlockMovesTheActiveBlock) {
    BlocksBranch branch;
    Lay(branch, {factory.Straight("A", 20.0f), factory.Straight("B", 20.0f), factory.Straight("C", 20.0f)});
    runner->StartRunning(&branch);
    // Drops the entries written by the start, so the counts below cover the driving only.
    Journal().clear();
    DriveTo(15.0f);
    EXPECT_EQ(runner->ActiveBlock(), branch.head);
    // The blocks begin at 0, 20 and 40. Going from 15 to 45 jumps over the whole of B, yet
    // entering B and entering C are each announced.
    DriveTo(45.0f);
    EXPECT_EQ(runner->ActiveBlock(), branch.tail) << "both block changes in one frame";
    EXPECT_EQ(Count("Player:block"), 2);
    EXPECT_EQ(Count("Camera:block"), 0) << "only the start tells the camera";
    EXPECT_FLOAT_EQ(runner->BlockWorld().position().z, 40.0f);
}

TEST_F(RunnerTest, AtAForkTheCarFollowsTheFirstExit) {
    BlocksBranch branch;
    Lay(branch, {factory.Straight("A", 20.0f), factory.Fork("Fork", 20.0f, 30.0f)});
    ASSERT_NE(exits, nullptr);
    // AddToBranch yields only track branches; the runner works with BlocksBranch objects, so each
    // exit is wrapped and hung on the matching link. Link 0 is the entry, which is why exits 0 and
    // 1 belong to links 1 and 2.
    BlocksBranch left((*exits)[0]);
    BlocksBranch right((*exits)[1]);
    left.prev = right.prev = &branch;
    BlockNode* fork = branch.tail;
    fork->component->links[1]->branch = &left;
    fork->component->links[2]->branch = &right;
    runner->StartRunning(&branch);
    Journal().clear();

    // The stem spans 20 to 40, so at 39 the car is still on the first branch.
    DriveTo(39.0f);
    EXPECT_EQ(runner->ActiveBranch(), &branch);
    // Five metres into the first exit, whose centre line is at x = -10 here. Its token index
    // restarts at 0, but the track position runs on from the stem: 40 + 5 = 45.
    DriveTo(45.0f, -10.0f);
    EXPECT_EQ(runner->ActiveBranch(), &left);
    EXPECT_EQ(runner->LastTokenIndex(), 0);
    EXPECT_TRUE(log().Contains(LogLevel::Info, "Choosed link #0, Token Fork_A0"));
    EXPECT_EQ(Count("Player:branch"), 1);
    EXPECT_NEAR(runner->TrackPos(), 45.0f, 1e-4f);
    EXPECT_NEAR(runner->TokenTrasversal(), 0.0f, 1e-5f);
    EXPECT_EQ(runner->ActiveBlock(), fork) << "the fork block stays the active block";
}

TEST_F(RunnerTest, BeyondTheStreamedRoadTheCarStaysOnTheLastToken) {
    BlocksBranch branch;
    Lay(branch, {factory.Straight("A", 20.0f, 4)});
    runner->StartRunning(&branch);
    DriveTo(31.0f);
    EXPECT_EQ(runner->LastTokenIndex(), 3);
    EXPECT_NEAR(runner->TrackPos(), 31.0f, 1e-4f);
    // The last token starts at 15 and is 5 long, so at 31 the fraction is 16 / 5 = 3.2. It is not
    // clamped, which keeps the track position correct beyond the road.
    EXPECT_GT(runner->TokenLongitudinal(), 1.0f);
    // Road appended later is picked up from there.
    Lay(branch, {factory.Straight("B", 20.0f, 4)}, 20.0f);
    DriveTo(33.0f);
    // The new tokens start at 20 and are 5 long; 33 lies in the third of them, index 4 + 2 = 6.
    EXPECT_EQ(runner->LastTokenIndex(), 6);
    EXPECT_EQ(runner->ActiveBlock(), branch.tail);
}

TEST_F(RunnerTest, BehindTheStartTheDistanceIsNegativeButMetersAreNot) {
    BlocksBranch branch;
    Lay(branch, {factory.Straight("A")});
    runner->StartRunning(&branch);
    DriveTo(-5.0f);
    EXPECT_NEAR(runner->SessionMeters(), -5.0f, 1e-4f);
    // Meters holds the value at 0 where SessionMeters goes to -5.
    EXPECT_EQ(runner->Meters(), 0.0f);
    EXPECT_LT(runner->TokenLongitudinal(), 0.0f);
    EXPECT_EQ(runner->LastTokenIndex(), 0);
}

TEST_F(RunnerTest, DyingFreezesTheRunDistanceButNotTheTrackPosition) {
    BlocksBranch branch;
    Lay(branch, {factory.Straight("A", 100.0f, 5)});
    runner->StartRunning(&branch);
    DriveTo(30.0f);
    // From here on the session stays at 30 while the track position follows the car to 60.
    runner->OnDie();
    DriveTo(60.0f);
    EXPECT_NEAR(runner->SessionMeters(), 30.0f, 1e-4f);
    EXPECT_NEAR(runner->TrackPos(), 60.0f, 1e-4f);
    runner->OnTutorialEnd();
    // Ending the tutorial makes the current track position the new start of the run.
    EXPECT_NEAR(runner->StartTrackPos(), 60.0f, 1e-4f);
}

TEST_F(RunnerTest, AfterEndingTheRunNothingIsTrackedUntilTheNextStart) {
    BlocksBranch branch;
    Lay(branch, {factory.Straight("A", 100.0f, 5)});
    runner->StartRunning(&branch);
    DriveTo(30.0f);
    Journal().clear();
    runner->EndRunning();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Player:end", "Camera:end"}));
    EXPECT_FALSE(car->activeSelf());
    EXPECT_EQ(runner->ActiveBranch(), nullptr);
    EXPECT_EQ(runner->ActiveBlock(), nullptr);
    EXPECT_EQ(runner->SessionMeters(), 0.0f);
    // EndRunning switched the car off. It is switched on again so that the frame below tests the
    // ended run itself, not just an inactive object.
    car->SetActive(true);
    DriveTo(70.0f);
    EXPECT_NEAR(runner->TrackPos(), 30.0f, 1e-4f) << "left as it was";

    // A new run on a new road locates the car from that road's first token.
    BlocksBranch next;
    Lay(next, {factory.Straight("B", 40.0f, 2)}, 60.0f);
    // Track positions on this road count from 0 although it lies at z = 60, so the car at 65
    // stands at 5, and at 85 it has reached 25, in the second token of 20.
    next.trackBranch->startLength = 0.0f;
    car->transform()->SetPosition(Vector3(0, 0, 65.0f));
    runner->StartRunning(&next);
    EXPECT_EQ(runner->LastTokenIndex(), 0);
    EXPECT_NEAR(runner->TrackPos(), 5.0f, 1e-4f);
    DriveTo(85.0f);
    EXPECT_EQ(runner->LastTokenIndex(), 1);
    EXPECT_NEAR(runner->SessionMeters(), 25.0f, 1e-4f);
}

TEST_F(RunnerTest, FollowsACurveByItsArcLength) {
    EndlessBlock* tpl = factory.Root("Bend", EndlessBlock::Frequency::Low, EndlessBlock::CacheSize::Small);
    Mark* straight = factory.Token(tpl->gameObject(), "Straight", Vector3(0, 0, 0), 10.0f);
    // For the curve, 20 is the radius and 90 the angle, so its road length is 20 * pi / 2, about
    // 31.4.
    Mark* curve = factory.Token(tpl->gameObject(), "Curve", Vector3(0, 0, 10), 20.0f, game::MarkType::Curve, 90.0f, -1.0f);
    BlockFactory::Chain(straight, curve);
    tpl->firstToken = straight;
    factory.Link(tpl, "In", Vector3(0, 0, 0));
    BlocksBranch branch;
    Lay(branch, {tpl});
    runner->StartRunning(&branch);

    // Halfway round a right-hand bend of radius 20 whose centre is at (20, 0, 10).
    const float half = 0.25f * static_cast<float>(M_PI);
    // At 45 degrees the point is about (5.86, 0, 24.14). The expected track position is the
    // straight 10 plus half the arc, about 15.7, and not the shorter direct distance.
    const Vector3 onArc(20.0f - 20.0f * std::cos(half), 0.0f, 10.0f + 20.0f * std::sin(half));
    DriveTo(onArc.z, onArc.x);
    EXPECT_EQ(runner->LastTokenIndex(), 1);
    EXPECT_NEAR(runner->TokenLongitudinal(), 0.5f, 1e-3f);
    EXPECT_NEAR(runner->TokenTrasversal(), 0.0f, 1e-3f);
    EXPECT_NEAR(runner->TrackPos(), 10.0f + 10.0f * static_cast<float>(M_PI) * 0.5f, 1e-2f);
    EXPECT_NEAR(runner->TokenTangent().x, std::sin(half), 1e-3f);
}

}  // namespace runnertest
