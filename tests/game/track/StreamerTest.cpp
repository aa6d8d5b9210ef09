/*
 * Runs the endless track streamer and checks how it chooses road blocks, lays them end to end,
 * forks, changes ambient and takes blocks back for reuse. Templates go either into world 0 of the
 * shared configuration, which EndlessTrack copies as it wakes, or straight into an
 * EndlessTrackInternal, which fills its caches on its first frame. A start message lays the first
 * blocks. From there a test either moves the car frame by frame, so the streamer reacts to its
 * position, or calls PushBlock and GetRandomBlockId to step a choice without driving. Instances
 * wait inactive in caches and go back there when they are no longer on the road.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/foundation/GameMessages.h"
#include "game/race/Configurations.h"
#include "game/track/BlockNode.h"
#include "game/track/BlocksBranch.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/EndlessObject.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/EndlessTrack.h"
#include "game/track/EndlessTrackInternal.h"
#include "game/track/TrackBranch.h"
#include "game/track/TrackController.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessFixture.h"
#include "tests/game/track/TrackTestBlocks.h"

namespace streamertest {

using namespace engine;
using game::Configurations;
using game::EndlessBlock;
using game::EndlessObject;
using game::EndlessPlayer;
using game::EndlessTrack;
using game::EndlessTrackInternal;
using game::TrackController;
using BlocksBranch = EndlessTrackInternal::BlocksBranch;
using BlockNode = EndlessTrackInternal::BlockNode;
using TrackID = EndlessTrack::TrackID;
using Frequency = EndlessBlock::Frequency;
using CacheSize = EndlessBlock::CacheSize;
using tracktest::BlockFactory;

class StreamerTest : public testsupport::HeadlessTest {
protected:
    StreamerTest() {
        // The seed is fixed before any streamer exists, so the choices repeat from run to run. The
        // player is made here as well, because a waking streamer picks it up as its controller.
        EndlessTrackInternal::SeedRng(7);
        car = tracktest::MakePlayer();
        runner = car->GetComponent<EndlessPlayer>();
    }

    // A null start or end means that the ambient has no opening or closing block. The order of the
    // list decides the template ids, which run on from one ambient to the next.
    static EndlessTrack::TrackData Ambient(TrackID id, std::vector<EndlessBlock*> blocks, EndlessBlock* start = nullptr,
                                           EndlessBlock* end = nullptr) {
        EndlessTrack::TrackData data;
        data.trackStartID = id;
        for (EndlessBlock* b : blocks) data.blocks.emplace_back(b);
        data.startBlock = start;
        data.endBlock = end;
        return data;
    }

    // World 0 of the configuration gets these ambients; its environment object wakes the streamer.
    EndlessTrack* MakeWorld(std::vector<EndlessTrack::TrackData> ambients) {
        Configurations& config = Configurations::Instance();
        // The configuration is a singleton, so this replaces whatever worlds an earlier test left
        // in it.
        config.worldInfo.assign(1, Configurations::WorldInfo());
        Configurations::TrackData& info = config.worldInfo[0].trackInfo;
        info.trackDataList = std::move(ambients);
        info.stageConfiguration.resize(1);
        info.stageConfiguration[0].ambientIdList = {TrackID::WORLD_CHUNK_1};
        config.worldInfo[0].skyboxMat = &sky;
        // Everything above must be filled in by now, since adding the component wakes the streamer
        // and it copies the track data at once.
        return Make("THISISWORLD0")->AddComponent<EndlessTrack>();
    }

    EndlessTrackInternal* MakeInternal(std::vector<EndlessBlock*> templates) {
        auto* streamer = Make("Streamer")->AddComponent<EndlessTrackInternal>();
        for (EndlessBlock* b : templates) streamer->blocks.emplace_back(b);
        // The templates are added after the component, so a frame has to pass before the caches
        // are filled from them.
        Frames(1);
        return streamer;
    }

    // Four straight blocks, one selection entry each: with one ambient they come round in turn.
    std::vector<EndlessBlock*> RoundRobin(int tokensPerBlock = 2) {
        std::vector<EndlessBlock*> out;
        for (const char* name : {"A", "B", "C", "D"}) out.push_back(factory.Straight(name, 50.0f, tokensPerBlock));
        return out;
    }

    // The handlers run within the call, so the first blocks are on the road when it returns.
    void Start(GameObject* streamer) { streamer->BroadcastMessage(game::msg::OnStartGame); }

    // Steps one frame per move so that the streamer sees every position. One long jump would leave
    // it a single frame to lay and remove blocks.
    void Drive(float metresPerFrame, int frames) {
        for (int i = 0; i < frames; ++i) {
            Vector3 p = car->transform()->position();
            p.z += metresPerFrame;
            car->transform()->SetPosition(p);
            Frames(1);
        }
    }

    // Ends at the branch's tail without reading the link behind it. A null branch or an empty one
    // gives an empty list.
    static std::vector<BlockNode*> Nodes(const BlocksBranch* br) {
        std::vector<BlockNode*> out;
        for (BlockNode* n = br ? br->head : nullptr; n; n = n == br->tail ? nullptr : n->next) out.push_back(n);
        return out;
    }
    // A question mark stands for a node whose block handle is empty.
    static std::string NameOf(const BlockNode* n) { return n->block ? n->block->name() : "?"; }

    // The furthest end among the growing branch ends.
    static float RoadEnd(const EndlessTrackInternal* s) {
        // Gives 0 when no branch is open. With a fork on the road it reports the longer arm only,
        // so it says nothing about the shorter one.
        float end = 0.0f;
        for (const auto& ob : s->openBranches)
            if (ob.lastBlock) end = std::max(end, ob.lastBlock->GetMaxEndTrackPosition());
        return end;
    }

    static int CountIn(const std::list<int32_t>& ids, int id) {
        return static_cast<int>(std::count(ids.begin(), ids.end(), id));
    }

    BlockFactory factory{runtime().Library()};
    GameObject* car = nullptr;
    EndlessPlayer* runner = nullptr;
    Material sky{"Sky", "Skybox"};
    tracktest::TempAssets assets{"streamer"};
};

TEST_F(StreamerTest, WakingCopiesTheWorldsTrackAndFillsTheCaches) {
    auto blocks = RoundRobin();
    EndlessBlock* start = factory.Straight("Start", 30.0f, 1);
    EndlessBlock* end = factory.Straight("End", 30.0f, 1);
    EndlessBlock* other = factory.Straight("Other");
    EndlessTrack* track = MakeWorld({Ambient(TrackID::WORLD_CHUNK_1, blocks, start, end),
                                     Ambient(TrackID::WORLD_CHUNK_2, {other}),
                                     Ambient(TrackID::WORLD_CHUNK_3, {})});
    EXPECT_EQ(track->randomSetSize, 3) << "one candidate per ambient";
    EXPECT_EQ(track->minDistance, 250.0f);
    EXPECT_EQ(track->distForDeletion, 10.0f);
    EXPECT_EQ(track->relaxDeltaTimeMin, 50.0f);
    EXPECT_EQ(track->relaxDeltaTimeMax, 105.0f);
    EXPECT_EQ(track->noRelaxAfterMeters, 0.0f);
    // Four blocks of the first ambient and one of the second. Opening and closing blocks are kept
    // apart and take no place in this list.
    ASSERT_EQ(track->blocks.size(), 5u);
    EXPECT_EQ(track->blocks[4].Get(), other);
    EXPECT_EQ(other->id, 4) << "the template learns its id";
    ASSERT_EQ(track->ambientsBlockListIndexes.size(), 3u);
    EXPECT_EQ(track->ambientsBlockListIndexes[0].minIndex, 0);
    EXPECT_EQ(track->ambientsBlockListIndexes[0].maxIndex, 3);
    EXPECT_EQ(track->ambientsBlockListIndexes[1].minIndex, 4);
    EXPECT_EQ(track->ambientsBlockListIndexes[1].maxIndex, 4);
    // An ambient without blocks gets a range whose end lies before its start, so a loop over it
    // runs zero times.
    EXPECT_LT(track->ambientsBlockListIndexes[2].maxIndex, track->ambientsBlockListIndexes[2].minIndex);
    EXPECT_EQ(track->blocksData[4].ambient, TrackID::WORLD_CHUNK_2);
    for (const auto& cache : track->blocksCache) EXPECT_EQ(cache.size(), 3u) << "a big cache holds three";
    ASSERT_TRUE(track->firstAmbientBlocksCache[0]);
    ASSERT_TRUE(track->lastAmbientBlocksCache[0]);
    // The second ambient names no opening block, so its slot stays an empty handle. The slots keep
    // the index of their ambient.
    EXPECT_FALSE(track->firstAmbientBlocksCache[1]);
    EXPECT_FALSE(track->firstAmbientBlocksCache[0]->activeSelf()) << "instances wait inactive";
    // Five templates with three instances each, plus one opening and one closing block, make 17.
    EXPECT_EQ(track->InstancesMade(), 5 * 3 + 2);
    EXPECT_NE(track->GetComponent<TrackController>(), nullptr) << "a track controller is added";
    EXPECT_EQ(track->controller.Get(), runner);
    EXPECT_EQ(RenderSettings::skybox(), &sky);
}

TEST_F(StreamerTest, EachFrequencyGivesItsNumberOfSelectionEntries) {
    std::vector<EndlessBlock*> blocks;
    for (Frequency f : {Frequency::Lowest, Frequency::Low, Frequency::Medium, Frequency::High, Frequency::Highest})
        blocks.push_back(factory.Straight("F" + std::to_string(static_cast<int>(f)), 50.0f, 2, f, CacheSize::Small));
    EndlessTrack* track = MakeWorld({Ambient(TrackID::WORLD_CHUNK_1, blocks)});
    // The entries grow as 1, 3, 5, 7 and 9 for ids 0 to 4, 25 in all.
    for (int id = 0; id < 5; ++id) EXPECT_EQ(CountIn(track->blockIdsLRU, id), 2 * id + 1) << id;
    for (int id = 0; id < 5; ++id) EXPECT_EQ(track->blocksCache[static_cast<size_t>(id)].size(), 1u);

    // A choice is made for an open branch, so the run has to start before GetRandomBlockId is
    // called.
    Start(track->gameObject());
    for (int i = 0; i < 10; ++i) {
        const int chosen = track->GetRandomBlockId(0, 0);
        EXPECT_EQ(track->blockIdsLRU.back(), chosen) << "the chosen entry goes to the back";
        // The chosen entry is moved and not copied, so the list keeps its length and each block
        // its share of the entries.
        EXPECT_EQ(track->blockIdsLRU.size(), 25u);
    }
}

TEST_F(StreamerTest, AChoicePicksAmongTheFirstEligibleEntries) {
    std::vector<EndlessBlock*> first;
    for (int i = 0; i < 6; ++i) first.push_back(factory.Straight("P" + std::to_string(i)));
    // Three ambients set the number of candidates to three, so each choice falls among the first
    // three entries that are allowed.
    EndlessTrack* track = MakeWorld({Ambient(TrackID::WORLD_CHUNK_1, first),
                                     Ambient(TrackID::WORLD_CHUNK_2, {factory.Straight("Q")}),
                                     Ambient(TrackID::WORLD_CHUNK_3, {factory.Straight("R")})});
    Start(track->gameObject());
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        std::vector<int> eligible;
        // Ids 0 to 5 belong to the ambient being played, 6 and 7 to the others. The list is read
        // before the choice, because choosing reorders it.
        for (int id : track->blockIdsLRU)
            if (id <= 5 && eligible.size() < 3) eligible.push_back(id);
        const int chosen = track->GetRandomBlockId(0, 0);
        EXPECT_NE(std::find(eligible.begin(), eligible.end(), chosen), eligible.end()) << i;
        seen.insert(chosen);
    }
    EXPECT_GT(seen.size(), 3u) << "older entries come forward as chosen ones move back";
}

TEST_F(StreamerTest, RunStartPlacesTheOpeningBlockOrTwoChosenOnesFromTheOrigin) {
    EndlessBlock* opening = factory.Straight("Opening", 30.0f, 1);
    EndlessBlock* a = factory.Straight("A");
    {
        EndlessTrack* track = MakeWorld({Ambient(TrackID::WORLD_CHUNK_1, {a}, opening)});
        Start(track->gameObject());
        auto nodes = Nodes(track->FirstBranch());
        ASSERT_EQ(nodes.size(), 2u);
        EXPECT_EQ(NameOf(nodes[0]), "Opening(Clone)");
        EXPECT_EQ(NameOf(nodes[1]), "A(Clone)");
        EXPECT_EQ(nodes[0]->transform->position(), Vector3(0, 0, 0));
        // The opening block is 30 m long, so the next one starts at 30 and, being 50 m long, ends
        // at 80.
        EXPECT_EQ(nodes[1]->transform->position(), Vector3(0, 0, 30));
        EXPECT_FLOAT_EQ(nodes[1]->component->GetEndTrackPosition(0), 80.0f);
        EXPECT_EQ(runner->ActiveBranch(), track->FirstBranch());
        EXPECT_EQ(runner->ActiveBlock(), nodes[0]);
        EXPECT_TRUE(car->activeSelf());
        EXPECT_TRUE(track->gameStarted);
        // The next change of surroundings and the next relax time are drawn at random, so only
        // their limits can be checked.
        EXPECT_GE(track->nextEnvChange, 290.0f);
        EXPECT_LE(track->nextEnvChange, 500.0f);
        EXPECT_GE(track->nextRelaxTime - track->startRunningTime, 50.0f);
        EXPECT_LE(track->nextRelaxTime - track->startRunningTime, 105.0f);
        track->gameObject()->BroadcastMessage(game::msg::OnGameover);
        Object::DestroyImmediate(track->gameObject());
    }
    // Game over left the car inactive, so it is switched on again for the second world.
    car->SetActive(true);
    EndlessTrack* track = MakeWorld({Ambient(TrackID::WORLD_CHUNK_1, {a})});
    Start(track->gameObject());
    auto nodes = Nodes(track->FirstBranch());
    // Without an opening block the start lays two chosen blocks. With a single template both must
    // be separate instances, the second at z = 50.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(NameOf(nodes[0]), "A(Clone)");
    EXPECT_EQ(NameOf(nodes[1]), "A(Clone)");
    EXPECT_NE(nodes[0]->block.Get(), nodes[1]->block.Get()) << "two instances of the same block";
    EXPECT_EQ(nodes[1]->transform->position(), Vector3(0, 0, 50));
}

TEST_F(StreamerTest, KeepsTheRoadAheadAndRemovesBlocksBehindOnePerFrame) {
    EndlessTrack* track = MakeWorld({Ambient(TrackID::WORLD_CHUNK_1, RoundRobin())});
    Start(track->gameObject());
    const float step = 1.5f;  // 90 m/s at 60 frames per second
    for (int frame = 0; frame < 2000; ++frame) {
        const int before = static_cast<int>(Nodes(track->FirstBranch()).size());
        Drive(step, 1);
        const float pos = runner->TrackPos();
        ASSERT_NEAR(pos, car->transform()->position().z, 1e-2f);
        auto nodes = Nodes(track->FirstBranch());
        // The start lays only two blocks, 100 m of road, so the first frames are left out while
        // the streamer catches up to its 250 m.
        if (frame > 10) {
            ASSERT_GE(RoadEnd(track) - pos, 240.0f) << frame;
            // The extra step allows for the car passing the 10 m mark within a frame, before the
            // streamer gets to act on it.
            ASSERT_GE(nodes.front()->component->GetMaxEndTrackPosition(), pos - track->distForDeletion - step)
                << "nothing lingers more than 10 m behind, frame " << frame;
        }
        // A block may also be added in the same frame, so this is only a lower limit on the new
        // count.
        ASSERT_GE(static_cast<int>(nodes.size()), before - 1) << "at most one block goes per frame";
        // About 300 m of road ahead and 10 m behind, in blocks of 50 m, span no more than eight
        // blocks.
        ASSERT_LE(nodes.size(), 8u);
        // Each block starts exactly where the one before it ends, so the road has no gap or
        // overlap.
        for (size_t i = 1; i < nodes.size(); ++i)
            ASSERT_FLOAT_EQ(nodes[i]->transform->position().z, nodes[i - 1]->component->GetMaxEndTrackPosition());
    }
    EXPECT_EQ(track->branches.size(), 1u);
}

TEST_F(StreamerTest, StreamingReusesTheCachedInstancesAndAllocatesNothingOnceWarm) {
    EndlessTrack* track = MakeWorld({Ambient(TrackID::WORLD_CHUNK_1, RoundRobin(10))});
    const int64_t made = track->InstancesMade();
    Start(track->gameObject());
    // The first 2000 m let the lists and pools reach their full size, so that the scope below
    // counts only what a steady run needs.
    Drive(2.0f, 1000);
    {
        testsupport::AllocationScope scope;
        Drive(2.0f, 2000);
        EXPECT_EQ(scope.Count(), 0u) << "steady streaming frames allocate nothing";
    }
    EXPECT_EQ(track->InstancesMade(), made) << "no block instance is made once the caches are filled";
    // 1000 and then 2000 frames of 2 m. The tolerance covers rounding, as the position comes from
    // float lengths.
    EXPECT_NEAR(runner->TrackPos(), 6000.0f, 0.05f);
    // The token list of the road is rebased as blocks go, instead of growing for ever.
    EXPECT_LT(track->FirstBranch()->trackBranch->Count(), 200);
    EXPECT_NEAR(runner->SessionMeters(), car->transform()->position().z, 0.05f);
}

TEST_F(StreamerTest, ExitListsDecideWhichBlocksMayFollow) {
    auto blocks = RoundRobin();
    EndlessTrack* track = MakeWorld({Ambient(TrackID::WORLD_CHUNK_1, blocks)});
    Start(track->gameObject());
    // Index 1 is the first exit of the block at the end of the road. Its lists decide what may be
    // laid next.
    game::EndlessBlockLink* exit = track->openBranches[0].lastBlock->links[1].Get();
    struct Case {
        std::vector<int> white;
        std::vector<int> black;
        std::set<int> allowed;
    };
    // With both lists empty every block may follow. A black list alone removes its blocks. Once
    // the white list has an entry it decides by itself, so block 2 passes although it is also on
    // the black list.
    const Case cases[] = {
        {{}, {}, {0, 1, 2, 3}},
        {{}, {1}, {0, 2, 3}},
        {{}, {0, 1, 2}, {3}},
        {{2}, {2}, {2}},
        {{0, 3}, {0}, {0, 3}},
    };
    for (const Case& c : cases) {
        exit->whiteList.clear();
        exit->blackList.clear();
        for (int id : c.white) exit->whiteList.emplace_back(blocks[static_cast<size_t>(id)]);
        for (int id : c.black) exit->blackList.emplace_back(blocks[static_cast<size_t>(id)]);
        std::set<int> seen;
        // Choosing lays nothing, so the same exit rules all 24 draws. Chosen entries move to the
        // back, which brings each of the four blocks forward within that number.
        for (int i = 0; i < 24; ++i) seen.insert(track->GetRandomBlockId(0, 0));
        EXPECT_EQ(seen, c.allowed);
    }
}

TEST_F(StreamerTest, RelaxStretchTakesRelaxLayersAndSkipsExcludedBlocks) {
    EndlessBlock* calm = factory.Straight("Calm");
    EndlessBlock::Layer relax;
    relax.name = "Relax";
    // The added layer ends up at index 1, which is the active layer the relax steps expect.
    calm->layers.push_back(relax);
    GameObject* cone = factory.Child(calm->gameObject(), "Cone", Vector3(0, 0, 5));
    cone->AddComponent<EndlessObject>()->layersMask = 0b11;
    cone->AddComponent<MeshRenderer>();
    EndlessBlock* busy = factory.Straight("Busy");
    // While the stretch lasts, this leaves Calm as the only choice. Afterwards both blocks must
    // turn up again.
    busy->excludeFromRelax = true;
    EndlessTrack* track = MakeWorld({Ambient(TrackID::WORLD_CHUNK_1, {calm, busy})});
    Start(track->gameObject());
    auto last = [&] { return track->openBranches[0].lastBlock.Get(); };

    // Set by hand to skip the timer. Each block laid takes its 50 m off: 100, then 50, then 0,
    // where the stretch ends.
    track->relaxRailsLength = 100.0f;
    struct Step {
        const char* block;
        int layer;
        float relaxLeft;
    };
    for (const Step s : {Step{"Calm(Clone)", 1, 50.0f}, Step{"Calm(Clone)", 1, 0.0f}}) {
        track->PushBlock(0, 0);
        EXPECT_EQ(last()->name(), s.block);
        EXPECT_EQ(last()->activeLayer, s.layer);
        EXPECT_EQ(track->relaxRailsLength, s.relaxLeft);
    }
    std::set<std::string> after;
    for (int i = 0; i < 8; ++i) {
        track->PushBlock(0, 0);
        after.insert(last()->name());
        EXPECT_EQ(last()->activeLayer, 0) << "the stretch is over";
    }
    EXPECT_EQ(after.size(), 2u);

    // The first block leaves 60 - 50 = 10 m. The second would leave -40, which is stored as -1.
    track->voidRailsLength = 60.0f;
    track->PushBlock(0, 0);
    EXPECT_EQ(last()->activeLayer, -1) << "a void stretch shows no layer";
    EXPECT_FALSE(last()->transform()->Find("Cone")->gameObject()->GetComponent<MeshRenderer>()->enabled());
    EXPECT_FLOAT_EQ(track->voidRailsLength, 10.0f);
    track->PushBlock(0, 0);
    EXPECT_EQ(track->voidRailsLength, -1.0f) << "below 0 becomes none";
}

TEST_F(StreamerTest, RelaxTimerStartsAStretchOnlyBelowTheDistanceLimit) {
    EndlessTrack* track = MakeWorld({Ambient(TrackID::WORLD_CHUNK_1, RoundRobin())});
    Start(track->gameObject());
    track->nextRelaxTime = Time::time() + 1.0f;
    // 120 frames at 60 per second are two seconds, so the timer falls due on the way and only the
    // distance limit holds the stretch back.
    Drive(0.5f, 120);
    EXPECT_EQ(track->relaxRailsLength, -1.0f) << "woken with a limit of 0 m: never";

    // The overdue timer was not set anew, since a new one would lie at least 50 seconds ahead.
    // Raising the limit therefore lets the stretch begin within the loop below.
    track->noRelaxAfterMeters = 5000.0f;
    const float due = track->nextRelaxTime;
    int frames = 0;
    // The frame limit ends the loop if the stretch never starts, so a failure shows in the check
    // below instead of a hang.
    while (track->relaxRailsLength <= 0.0f && frames < 120) {
        Drive(0.5f, 1);
        ++frames;
    }
    EXPECT_EQ(track->relaxRailsLength, 100.0f);
    EXPECT_GE(Time::time(), due);
    // The timer is set again from the moment the stretch starts. The 0.02 covers the frame that
    // may have passed since then.
    EXPECT_GE(track->nextRelaxTime - Time::time(), 50.0f - 0.02f);
    EXPECT_LE(track->nextRelaxTime - Time::time(), 105.0f);
}

TEST_F(StreamerTest, AmbientChangeInsertsTheClosingThenTheOpeningBlock) {
    EndlessBlock* start0 = factory.Straight("Start0", 30.0f, 1);
    EndlessBlock* end0 = factory.Straight("End0", 30.0f, 1);
    EndlessBlock* a0 = factory.Straight("A0");
    EndlessBlock* start1 = factory.Straight("Start1", 30.0f, 1);
    EndlessBlock* a1 = factory.Straight("A1");
    EndlessTrack* track = MakeWorld({Ambient(TrackID::WORLD_CHUNK_1, {a0}, start0, end0),
                                     Ambient(TrackID::WORLD_CHUNK_2, {a1}, start1)});
    Start(track->gameObject());
    // Sent as a message with a plain integer, so the handler's conversion to an ambient is covered
    // as well.
    track->gameObject()->SendMessage(game::msg::ChangeAmbient, static_cast<int>(TrackID::WORLD_CHUNK_2));
    EXPECT_EQ(track->worldBlockID, TrackID::WORLD_CHUNK_2);
    EXPECT_TRUE(track->ambientJustChanged);
    // Start0 and A0 lie on the road from the start. The four pushes add End0 to close the old
    // ambient, Start1 to open the new one, then two regular A1 blocks.
    for (int i = 0; i < 4; ++i) track->PushBlock(0, 0);
    std::vector<std::string> names;
    for (BlockNode* n : Nodes(track->FirstBranch())) names.push_back(NameOf(n));
    EXPECT_EQ(names, (std::vector<std::string>{"Start0(Clone)", "A0(Clone)", "End0(Clone)", "Start1(Clone)",
                                               "A1(Clone)", "A1(Clone)"}));
    // Both marks must be cleared once the two blocks are placed, or a later push would try to
    // insert them again.
    EXPECT_FALSE(track->ambientJustChanged);
    EXPECT_FALSE(track->spawnFirstAmbientBlock);

    // Back to the first ambient, which has a closing block; the second has none.
    track->ChangeAmbient(TrackID::WORLD_CHUNK_5);  // folds to WORLD_CHUNK_1
    EXPECT_EQ(track->worldBlockID, TrackID::WORLD_CHUNK_1);
    // Start0 has a single cached instance, and it is still the first block on the road, so it
    // cannot be laid a second time.
    track->PushBlock(0, 0);
    track->PushBlock(0, 0);
    names.clear();
    for (BlockNode* n : Nodes(track->FirstBranch())) names.push_back(NameOf(n));
    EXPECT_EQ(names.back(), "A0(Clone)") << "the opening block is on the road already, so none";
}

TEST_F(StreamerTest, ClosingBlockInUseOrLostIsReported) {
    EndlessBlock* end0 = factory.Straight("End0", 30.0f, 1);
    EndlessBlock* end1 = factory.Straight("End1", 30.0f, 1);
    EndlessTrack* track = MakeWorld({Ambient(TrackID::WORLD_CHUNK_1, {factory.Straight("A0")}, nullptr, end0),
                                     Ambient(TrackID::WORLD_CHUNK_2, {factory.Straight("A1")}, nullptr, end1)});
    Start(track->gameObject());
    track->ChangeAmbient(TrackID::WORLD_CHUNK_2);
    track->PushBlock(0, 0);                        // End0 goes on the road
    track->ChangeAmbient(TrackID::WORLD_CHUNK_1);  // End1 waits for its turn
    track->ChangeAmbient(TrackID::WORLD_CHUNK_2);  // End1 goes back; End0 is still on the road
    EXPECT_TRUE(log().Contains(LogLevel::Info, "Loaded Last Block WORLD_CHUNK_1"));
    // With its only closing block still on the road, the change goes ahead without one instead of
    // pulling it out from under the run.
    EXPECT_FALSE(track->lastblock);
    // End1 was reserved but never laid, so it has to be free again for the next time this ambient
    // is left.
    EXPECT_FALSE(track->lastAmbientBlocksCache[1]->GetComponent<EndlessBlock>()->used);

    // Stands for a cached instance that was destroyed from elsewhere. The next change reports it
    // and goes on with a new instance of the same template.
    Object::DestroyImmediate(track->lastAmbientBlocksCache[1].Get());
    track->ChangeAmbient(TrackID::WORLD_CHUNK_1);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "Last Block End1"));
    ASSERT_TRUE(track->lastblock);
    EXPECT_EQ(track->lastblock->name(), "End1(Clone)");
}

TEST_F(StreamerTest, AChangeBeforeThePreviousOneIsPlacedGivesItsBlocksBack) {
    EndlessTrack* track = MakeWorld(
        {Ambient(TrackID::WORLD_CHUNK_1, {factory.Straight("A0")}, factory.Straight("Start0", 30.0f, 1),
                 factory.Straight("End0", 30.0f, 1)),
         Ambient(TrackID::WORLD_CHUNK_2, {factory.Straight("A1")}, factory.Straight("Start1", 30.0f, 1),
                 factory.Straight("End1", 30.0f, 1)),
         Ambient(TrackID::WORLD_CHUNK_3, {factory.Straight("A2")}, factory.Straight("Start2", 30.0f, 1),
                 factory.Straight("End2", 30.0f, 1))});
    Start(track->gameObject());
    // Two changes before anything is placed: End0 goes back, End1 waits.
    track->ChangeAmbient(TrackID::WORLD_CHUNK_2);
    track->ChangeAmbient(TrackID::WORLD_CHUNK_3);
    // The closing block that waits belongs to the ambient being left, so the second change swaps
    // End0 for End1. End0 would stay reserved without ever reaching the road if it were not given
    // back.
    EXPECT_FALSE(track->lastAmbientBlocksCache[0]->GetComponent<EndlessBlock>()->used);
    ASSERT_TRUE(track->lastblock);
    EXPECT_EQ(track->lastblock->name(), "End1(Clone)");
    // A change between a closing block and its opening block gives the opening block back.
    track->PushBlock(0, 0);  // End1 on the road; Start2 waits for its turn
    ASSERT_TRUE(track->spawnFirstAmbientBlock);
    // Kept in a local, because the next change clears or replaces the streamer's own handle.
    GameObject* pendingOpening = track->firstblock.Get();
    ASSERT_NE(pendingOpening, nullptr);
    EXPECT_EQ(pendingOpening->name(), "Start2(Clone)");
    track->ChangeAmbient(TrackID::WORLD_CHUNK_1);
    EXPECT_FALSE(pendingOpening->GetComponent<EndlessBlock>()->used);
    EXPECT_FALSE(track->spawnFirstAmbientBlock);
    ASSERT_TRUE(track->lastblock);
    EXPECT_EQ(track->lastblock->name(), "End2(Clone)");
}

TEST_F(StreamerTest, AnAmbientTheWorldLacksLeavesTheRoadAsItIs) {
    EndlessTrack* track = MakeWorld({Ambient(TrackID::WORLD_CHUNK_1, RoundRobin())});
    Start(track->gameObject());
    // The request has index 6, which Fold turns into -2. A negative result names no ambient, so
    // the change is logged and dropped.
    track->ChangeAmbient(TrackID::WORLD_CHUNK_7);
    EXPECT_EQ(track->worldBlockID, TrackID::WORLD_CHUNK_1);
    EXPECT_FALSE(track->ambientJustChanged);
    EXPECT_TRUE(log().ContainsSubstring(LogLevel::Warning, "ChangeAmbient 6"));
    // 600 m more show that the dropped request leaves the choice of blocks working.
    Drive(2.0f, 300);
    EXPECT_GE(RoadEnd(track) - runner->TrackPos(), 240.0f);
}

TEST_F(StreamerTest, FoldMapsAmbientRequestsOntoTheFirstFour) {
    // 0, 1 and 3 stay as they are, while 4, 5, 16 and 17 land on 0 or 1. The results for 6 and 7
    // are negative, and callers must check for that before using them as an index.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 0}, {5, 1}, {6, -2}, {7, -5}, {16, 0}, {17, 1}};
    for (auto [in, out] : cases) EXPECT_EQ(EndlessTrack::Fold(in), out) << in;
}

TEST_F(StreamerTest, ForkOpensABranchPerExitAndTheOneNotTakenIsCleared) {
    EndlessBlock* fork = factory.Fork("Fork", 20.0f, 30.0f);
    EndlessBlock* after = factory.Straight("After");
    EndlessBlock* opening = factory.Straight("Opening", 30.0f, 1);
    // The white lists fix the course: opening, fork, then plain blocks on both arms. Otherwise the
    // random choice could skip the fork or lay another one behind it.
    opening->links[1]->whiteList.emplace_back(fork);
    fork->links[1]->whiteList.emplace_back(after);
    fork->links[2]->whiteList.emplace_back(after);
    after->links[1]->whiteList.emplace_back(after);
    EndlessTrack* track = MakeWorld({Ambient(TrackID::WORLD_CHUNK_1, {fork, after}, opening)});
    Start(track->gameObject());

    // The fork ends the first branch and opens one per exit, so three branches exist but only two
    // can still grow.
    ASSERT_EQ(track->branches.size(), 3u);
    ASSERT_EQ(track->openBranches.size(), 2u);
    EXPECT_TRUE(log().Contains(LogLevel::Info, "Link #0 got branch #0"));
    EXPECT_TRUE(log().Contains(LogLevel::Info, "Link #1 got branch #1"));
    BlocksBranch* root = track->branches[0];
    BlocksBranch* left = track->branches[1];
    BlocksBranch* right = track->branches[2];
    EXPECT_EQ(root->links, (std::vector<BlocksBranch*>{left, right}));
    EXPECT_EQ(left->prev, root);
    EXPECT_EQ(root->tail->component->links[1]->branch, left);
    // 30 m of opening plus the fork's 20 m stem. Distance on both arms counts on from there.
    EXPECT_FLOAT_EQ(left->trackBranch->startLength, 50.0f);

    Drive(1.0f, 2);
    auto leftNodes = Nodes(left);
    auto rightNodes = Nodes(right);
    ASSERT_FALSE(leftNodes.empty());
    ASSERT_FALSE(rightNodes.empty());
    // The arms run 30 m past the split at 50, so the next blocks start at z = 80, 10 m to either
    // side of the middle.
    EXPECT_EQ(leftNodes[0]->transform->position(), Vector3(-10, 0, 80)) << "attached to the left exit";
    EXPECT_EQ(rightNodes[0]->transform->position(), Vector3(10, 0, 80));
    // The block is remembered by itself, because the branch and its nodes are gone once the arm is
    // cleared.
    GameObject* rightBlock = rightNodes[0]->block.Get();

    // The car follows the first exit past the fork; the fork block goes 10 m later.
    while (car->transform()->position().z < 95.0f) Drive(1.0f, 1);
    EXPECT_TRUE(log().Contains(LogLevel::Info, "Choosed link #0, Token Fork_A0"));
    EXPECT_EQ(runner->ActiveBranch(), left);
    // The fork ends at 80 and goes 10 m later, at 90, so at 95 the first branch and the arm not
    // taken are both gone.
    ASSERT_EQ(track->branches.size(), 1u);
    EXPECT_EQ(track->branches[0], left);
    EXPECT_TRUE(log().Contains(LogLevel::Info, "Clearing branch #1"));
    // The link back must be cut with the first branch, or it would lead to a branch that is no
    // longer in use.
    EXPECT_EQ(left->prev, nullptr);
    EXPECT_FALSE(rightBlock->activeSelf());
    EXPECT_FALSE(rightBlock->GetComponent<EndlessBlock>()->used);
    ASSERT_EQ(track->openBranches.size(), 1u);
    EXPECT_EQ(track->openBranches[0].branch, left);

    Drive(1.0f, 400);
    EXPECT_GE(RoadEnd(track) - runner->TrackPos(), 240.0f);
    EXPECT_NEAR(runner->TrackPos(), car->transform()->position().z, 1e-2f);
}

TEST_F(StreamerTest, GameOverReleasesEverythingAndTheNextRunReusesIt) {
    EndlessTrack* track = MakeWorld({Ambient(TrackID::WORLD_CHUNK_1, RoundRobin())});
    const int64_t made = track->InstancesMade();
    for (int run = 0; run < 3; ++run) {
        // The car is put back at the origin first, since the road of each run is laid from there.
        car->transform()->SetPosition(Vector3(0, 0, 0));
        Start(track->gameObject());
        Drive(3.0f, 300);
        EXPECT_NEAR(runner->TrackPos(), 900.0f, 0.05f) << run;
        track->gameObject()->BroadcastMessage(game::msg::OnGameover);
        EXPECT_FALSE(track->gameStarted);
        EXPECT_FALSE(car->activeSelf()) << "the run's end puts the car away";
        EXPECT_EQ(runner->ActiveBranch(), nullptr);
        // Every cached instance must come back inactive and unused. One left marked as used would
        // be passed over, and the next run would have to make another.
        for (const auto& cache : track->blocksCache)
            for (const auto& h : cache) {
                EXPECT_FALSE(h->activeSelf());
                EXPECT_FALSE(h->GetComponent<EndlessBlock>()->used);
            }
        EXPECT_EQ(track->worldBlockID, TrackID::WORLD_CHUNK_1);
        // -1 stands for no timer, so a due time of this run cannot start a stretch in the next
        // one.
        EXPECT_EQ(track->nextRelaxTime, -1.0f);
    }
    EXPECT_EQ(track->InstancesMade(), made);
}

TEST_F(StreamerTest, RestartedRunsOnRecycledBranchesStayExactFarFromTheOrigin) {
    EndlessTrack* track = MakeWorld({Ambient(TrackID::WORLD_CHUNK_1, RoundRobin(5))});
    const int64_t made = track->InstancesMade();
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        // On the first pass no run is going yet, so game over must also work on an idle streamer.
        track->gameObject()->BroadcastMessage(game::msg::OnGameover);
        car->transform()->SetPosition(Vector3(0, 0, 0));
        Start(track->gameObject());
        for (int frame = 0; frame < 2500; ++frame) {
            // 10 m per frame over 2500 frames makes 25 km a run, far enough for rounding errors to
            // add up if positions were only summed.
            Drive(10.0f, 1);
            ASSERT_NEAR(runner->TrackPos(), car->transform()->position().z, 0.05f) << frame;
            // After a restart the player must follow the same branch the streamer extends.
            // Differing token counts would show that it still holds one from the run before.
            ASSERT_EQ(track->FirstBranch()->trackBranch->Count(), runner->activeBranch->trackBranch->Count());
            if (frame > 10) {
                // One step of slack, as the car moves a whole 10 m before the streamer extends the
                // road.
                ASSERT_GE(RoadEnd(track) - runner->TrackPos(), 240.0f - 10.0f) << frame;
            }
        }
        // 25 km are 500 blocks with 5 tokens each, so about 2500 tokens would gather if those of
        // removed blocks stayed in the list.
        EXPECT_LT(track->FirstBranch()->trackBranch->Count(), 200);
    }
    EXPECT_EQ(track->InstancesMade(), made);
}

TEST_F(StreamerTest, ExhaustedCacheGrowsByOneInstancePerRequest) {
    EndlessBlock* only = factory.Straight("Only", 50.0f, 2, Frequency::Lowest, CacheSize::Small);
    EndlessTrackInternal* streamer = MakeInternal({only});
    EXPECT_EQ(streamer->InstancesMade(), 1);
    EXPECT_EQ(streamer->minDistance, 25.0f) << "the variant keeps its own values";
    Start(streamer->gameObject());
    // The start lays two blocks and the cache holds one, so a second instance is made. It joins
    // the cache and can be used again later.
    EXPECT_EQ(streamer->InstancesMade(), 2);
    EXPECT_EQ(streamer->blocksCache[0].size(), 2u);
    EXPECT_EQ(log().Count(LogLevel::Info, "New block #0"), 1);
    streamer->PushBlock(0, 0);
    EXPECT_EQ(streamer->blocksCache[0].size(), 3u);
    EXPECT_EQ(log().Count(LogLevel::Info, "New block #0"), 2);
    auto nodes = Nodes(streamer->FirstBranch());
    ASSERT_EQ(nodes.size(), 3u);
    // Two blocks of 50 m lie before the third.
    EXPECT_EQ(nodes[2]->transform->position(), Vector3(0, 0, 100));
}

TEST_F(StreamerTest, VariantWithoutAmbientsStreamsFromItsOwnBlocks) {
    auto* streamer = Make("Streamer")->AddComponent<EndlessTrackInternal>();
    for (EndlessBlock* b : RoundRobin()) streamer->blocks.emplace_back(b);
    EXPECT_TRUE(streamer->blocksCache.empty()) << "nothing before the first frame";
    Frames(1);
    ASSERT_EQ(streamer->blocksCache.size(), 4u);
    EXPECT_EQ(streamer->controller.Get(), runner);
    Start(streamer->gameObject());
    Drive(0.5f, 400);
    // 400 frames of 0.5 m.
    EXPECT_NEAR(runner->TrackPos(), 200.0f, 1e-2f);
    EXPECT_GE(RoadEnd(streamer) - runner->TrackPos(), streamer->minDistance - 0.5f);
    // Four templates with three instances each. Nothing was added on the way, so the caches were
    // large enough for the shorter road of this variant.
    EXPECT_EQ(streamer->InstancesMade(), 12);
}

TEST_F(StreamerTest, LevelTeardownDestroysEveryInstance) {
    EndlessBlock* opening = factory.Straight("Opening", 30.0f, 1);
    EndlessTrack* track = MakeWorld({Ambient(TrackID::WORLD_CHUNK_1, RoundRobin(), opening)});
    Start(track->gameObject());
    Drive(2.0f, 50);
    // Handles turn empty when their object is destroyed, so they can still be tested afterwards,
    // which a raw pointer could not.
    std::vector<Handle<GameObject>> instances;
    for (const auto& cache : track->blocksCache)
        for (const auto& h : cache) instances.push_back(h);
    instances.push_back(track->firstAmbientBlocksCache[0]);
    track->DestroyAllFromScene();
    Frames(1);
    for (const auto& h : instances) EXPECT_FALSE(h) << "destroyed at the end of the frame";
    EXPECT_TRUE(track->firstAmbientBlocksCache.empty());
    for (const auto& cache : track->blocksCache) EXPECT_TRUE(cache.empty());
    EXPECT_FALSE(track->gameStarted);
    // Frames go on after the teardown to show that neither the streamer nor the car needs the road
    // that is gone.
    Drive(2.0f, 10);
}

TEST_F(StreamerTest, InstancesGetTheLightmapOffsetAndTheSkyTurns) {
    EndlessBlock* tpl = factory.Straight("Lit");
    struct Case {
        int index;
        int expected;
    };
    // An offset of 3 is added, so 5 becomes 8, -1 becomes 2 and 253 becomes 256 without a cap. 254
    // and 255 are exceptions and stay as they are.
    const Case cases[] = {{5, 8}, {253, 256}, {254, 254}, {255, 255}, {-1, 2}};
    for (const Case& c : cases) factory.Child(tpl->gameObject(), "R", Vector3())->AddComponent<MeshRenderer>()->lightmapIndex = c.index;
    EndlessTrack* track = MakeWorld({Ambient(TrackID::WORLD_CHUNK_1, {tpl})});
    GameObject* clone = track->CreateInstanceForCache(tpl, 3);
    std::vector<MeshRenderer*> renderers;
    // The flag includes inactive objects. The clone waits switched off, so its renderers would not
    // be found without it.
    clone->GetComponentsInChildren(renderers, true);
    ASSERT_EQ(renderers.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(renderers[i]->lightmapIndex, cases[i].expected);
    EXPECT_FALSE(clone->activeSelf());

    Frames(30);
    // The angle is compared with the clock and not with 30 frames' worth of turning, so time that
    // passed before the streamer woke does not matter.
    EXPECT_FLOAT_EQ(sky.GetFloat(Material::ROTATION_ID), Time::time()) << "one degree per second";
}

}  // namespace streamertest
