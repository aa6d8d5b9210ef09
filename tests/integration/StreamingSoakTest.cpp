// The shipped road streamed over long distances in every world, headless: the runner is driven
// along +z at 60 m/s on the manual clock, the way the car moves it in a race.
//
// Each world is driven 100 km (TR_SOAK_KM sets another distance).

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/content/AssetPaths.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/foundation/GameMessages.h"
#include "game/frontend/UIManager.h"
#include "game/race/Configurations.h"
#include "game/race/GameCore.h"
#include "game/race/PlayerMovement.h"
#include "game/track/BlockNode.h"
#include "game/track/BlocksBranch.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/EndlessTrack.h"
#include "game/track/LevelCell.h"
#include "game/track/LevelManager.h"
#include "game/track/TrackController.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::GameObject;
using game::EndlessBlock;
using game::EndlessPlayer;
using game::EndlessTrack;
using game::TrackController;

constexpr float SOAK_SPEED = 60.0f;         // m/s
constexpr float STEP = SOAK_SPEED / 60.0f;  // m per frame at 60 frames per second
constexpr float MIN_AHEAD = 240.0f;    // m of road ahead of the runner at every frame
constexpr float BEHIND = 10.0f;        // m a block may stay once the runner has passed its end
constexpr float WARM_KM = 1.0f;        // after this no block instance may be made
constexpr float QUIET_KM = 10.0f;      // after this no frame allocates: every pool and list has grown
constexpr int FRAMES_TO_FILL = 10;     // frames the road may take to reach MIN_AHEAD at the start

// Hears every ambient change the track controller sends to the environment, after the streamer.
class SoakAmbientProbe : public engine::MonoBehaviour {
public:
    struct Event {
        float distance;
        int ambient;
        int stage;
        float stageEnd;  // the controller's currentAmbientLength after the change
        int64_t frame;
    };
    void ChangeAmbient(int next) {
        events.push_back({player ? player->distance : 0.0f, next,
                          controller ? controller->currentConfigurationIndex : -1,
                          controller ? controller->currentAmbientLength : 0.0f, frame});
    }

    std::vector<Event> events;
    game::PlayerMovement* player = nullptr;
    TrackController* controller = nullptr;
    int64_t frame = 0;
};

}  // namespace

using engine::MonoBehaviour;

TR_REGISTER_TYPE(SoakAmbientProbe, MonoBehaviour) { t.Handler<&SoakAmbientProbe::ChangeAmbient>(game::msg::ChangeAmbient); }

namespace {

float SoakKilometres(float fallback) {
    const char* v = std::getenv("TR_SOAK_KM");
    const float km = v ? std::strtof(v, nullptr) : 0.0f;
    return km > 0.0f ? km : fallback;
}

long ResidentKilobytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int CountCells(const game::LevelCell* cell, size_t& objects) {
    if (!cell) return 0;
    objects += cell->Objects().size();
    int n = 1;
    for (const auto& child : cell->Children()) n += CountCells(child.get(), objects);
    return n;
}

class StreamingSoakTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        _previousRoot = engine::AssetPaths::Root();
        engine::AssetPaths::SetRoot(std::string(TR_SOURCE_DIR) + "/assets");
        engine::ContentLibrary::Clear();
        game::Configurations::Reload();
        EndlessTrack::SeedRng(2024);
        ASSERT_TRUE(engine::ProjectSettings::Load().ok());
        const engine::LoadResult scene = engine::SceneManager::LoadScene("Road");
        for (const std::string& line : scene.Lines()) ADD_FAILURE() << line;
        ASSERT_TRUE(scene.ok());
        Frames(1);
        // The ambients follow the car only while the in-race display is up.
        game::UIManager::Instance()->ShowPage(game::UIScreens::PlayModeScreen);
        _player = GameObject::FindWithTag("Player");
        ASSERT_NE(_player, nullptr);
        _runner = _player->GetComponent<EndlessPlayer>();
        _movement = _player->GetComponent<game::PlayerMovement>();
        ASSERT_NE(_runner, nullptr);
        ASSERT_NE(_movement, nullptr);
    }
    void TearDown() override {
        engine::ContentLibrary::Clear();
        engine::AssetPaths::SetRoot(_previousRoot);
        game::Configurations::Reload();
    }

    // Which ambient a placed instance belongs to, and whether it is that ambient's opening (+1)
    // or closing (-1) block or one of its road blocks (0).
    struct Kind {
        int ambient = -1;
        int role = 0;
    };
    static Kind KindOf(const EndlessTrack& track, const GameObject* instance) {
        for (size_t a = 0; a < track.firstAmbientBlocksCache.size(); ++a) {
            if (track.firstAmbientBlocksCache[a].Get() == instance) return {static_cast<int>(a), 1};
            if (track.lastAmbientBlocksCache[a].Get() == instance) return {static_cast<int>(a), -1};
        }
        const EndlessBlock* b = instance->GetComponent<EndlessBlock>();
        for (size_t a = 0; b && a < track.ambientsBlockListIndexes.size(); ++a)
            if (b->id >= track.ambientsBlockListIndexes[a].minIndex &&
                b->id <= track.ambientsBlockListIndexes[a].maxIndex)
                return {static_cast<int>(a), 0};
        return {};
    }

    static size_t CacheSizes(const EndlessTrack& track) {
        size_t n = 0;
        for (const auto& cache : track.blocksCache) n += cache.size();
        for (const auto& h : track.firstAmbientBlocksCache) n += h ? 1 : 0;
        for (const auto& h : track.lastAmbientBlocksCache) n += h ? 1 : 0;
        return n;
    }

    // Drives `km` kilometres through world `w` and checks the road at every frame.
    void DriveWorld(int w, float km) {
        SCOPED_TRACE("world " + std::to_string(w));
        game::GameCore* core = game::GameCore::Instance();
        ASSERT_NE(core, nullptr);
        core->SetCurrentWorld(w);
        const game::Configurations::TrackData& info = game::Configurations::Instance().WorldAt(w).trackInfo;

        // As the race set-up does: the car is back on before its world is made.
        _player->SetActive(true);
        _player->transform()->SetPosition(engine::Vector3::zero());
        _movement->distance = 0.0f;
        GameObject* env = core->CreateWorld(w);
        ASSERT_NE(env, nullptr);
        env->SetActive(true);
        EXPECT_EQ(env->name(), "THISISWORLD" + std::to_string(w));
        EndlessTrack* track = env->GetComponent<EndlessTrack>();
        TrackController* controller = env->GetComponent<TrackController>();
        ASSERT_NE(track, nullptr);
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(track->worldBlockList.size(), info.trackDataList.size());
        auto* probe = env->AddComponent<SoakAmbientProbe>();
        probe->player = _movement;
        probe->controller = controller;
        probe->events.reserve(4096);

        // The race controller's start: clear the last run, then start this one.
        env->BroadcastMessage(game::msg::OnGameover, {}, engine::SendMessageOptions::DontRequireReceiver);
        env->BroadcastMessage(game::msg::OnStartGame, {}, engine::SendMessageOptions::DontRequireReceiver);
        ASSERT_TRUE(track->gameStarted);
        const float firstStageEnd = controller->currentAmbientLength;

        const int64_t totalFrames = static_cast<int64_t>(km * 1000.0f / STEP);
        const int64_t warmFrames = static_cast<int64_t>(WARM_KM * 1000.0f / STEP);
        const int64_t quietFrames = static_cast<int64_t>(QUIET_KM * 1000.0f / STEP);
        int64_t instancesWarm = -1;
        size_t cachesWarm = 0;
        size_t treeObjectsWarm = 0;
        int treeCells = 0;
        bool filled = false;
        int lastAmbient = static_cast<int>(track->worldBlockID);
        size_t seenEvents = 0;
        // After a change: the closing block of the ambient left, then the new one's opening block.
        std::vector<Kind> expected;
        expected.reserve(4);
        const GameObject* lastTail = nullptr;
        int worstAhead = 1 << 30;
        const auto start = std::chrono::steady_clock::now();

        for (int64_t f = 0; f < totalFrames; ++f) {
            probe->frame = f;
            const float z = static_cast<float>(f + 1) * STEP;
            _player->transform()->SetPosition(engine::Vector3(0.0f, 0.0f, z));
            _movement->distance = z;
            const size_t onRoadBefore = OnRoad(*track);
            const uint64_t a0 = testsupport::AllocationCount();
            runtime().Frame();
            if (f >= quietFrames) {
                ASSERT_EQ(testsupport::AllocationCount(), a0) << "frame " << f << " allocated";
            }
            const size_t onRoadAfter = OnRoad(*track);

            // The runner is on the road, in the middle of it.
            ASSERT_NE(_runner->ActiveBranch(), nullptr) << "frame " << f;
            ASSERT_NEAR(_runner->TokenTrasversal(), 0.0f, 1e-3f) << "frame " << f;
            ASSERT_NEAR(_runner->TrackPos(), z, 0.05f) << "frame " << f;

            // Road ahead.
            float end = 0.0f;
            for (const auto& ob : track->openBranches)
                if (const EndlessBlock* last = ob.lastBlock.Get()) end = std::max(end, last->GetMaxEndTrackPosition());
            const float ahead = end - _runner->TrackPos();
            if (ahead >= MIN_AHEAD) filled = true;
            if (filled) {
                ASSERT_GE(ahead, MIN_AHEAD) << "frame " << f;
                worstAhead = std::min(worstAhead, static_cast<int>(ahead));
            } else {
                ASSERT_LT(f, FRAMES_TO_FILL) << "the road never reached " << MIN_AHEAD << " m ahead";
            }

            // Behind: nothing left more than BEHIND (and this frame's step) past its end; one
            // removal per frame at most (a frame adds at most one block per open branch).
            for (const auto* br : track->branches)
                for (const auto* node = br->head; node; node = node == br->tail ? nullptr : node->next) {
                    const EndlessBlock* b = node->component.Get();
                    ASSERT_NE(b, nullptr);
                    ASSERT_GE(b->GetMaxEndTrackPosition() + BEHIND + STEP + 1e-3f, _runner->TrackPos())
                        << "frame " << f << ": " << node->block->name() << " was left behind";
                }
            ASSERT_LE(onRoadBefore, onRoadAfter + 1) << "frame " << f << ": more than one block removed";

            // Ambient changes and the blocks they insert.
            const GameObject* tail = track->openBranches.empty() || !track->openBranches.front().lastBlock
                                         ? nullptr
                                         : track->openBranches.front().lastBlock->gameObject();
            if (tail && tail != lastTail) {
                const Kind kind = KindOf(*track, tail);
                if (!expected.empty()) {
                    EXPECT_EQ(kind.ambient, expected.front().ambient) << "frame " << f << ": " << tail->name();
                    EXPECT_EQ(kind.role, expected.front().role) << "frame " << f << ": " << tail->name();
                    expected.erase(expected.begin());
                } else {
                    EXPECT_EQ(kind.role, 0) << "frame " << f << ": " << tail->name();
                    // Placed before this frame's change, if there was one.
                    EXPECT_EQ(kind.ambient, lastAmbient) << "frame " << f << ": " << tail->name();
                }
                lastTail = tail;
            }
            for (; seenEvents < probe->events.size(); ++seenEvents) {
                const int next = EndlessTrack::Fold(probe->events[seenEvents].ambient);
                ASSERT_TRUE(track->HasAmbient(next));
                ASSERT_TRUE(expected.empty()) << "frame " << f << ": a change before the last one was done";
                if (track->worldBlockList[static_cast<size_t>(lastAmbient)].endBlock)
                    expected.push_back({lastAmbient, -1});
                if (track->worldBlockList[static_cast<size_t>(next)].startBlock) expected.push_back({next, 1});
                lastAmbient = next;
            }
            EXPECT_EQ(static_cast<int>(track->worldBlockID), lastAmbient);

            if (f + 1 == warmFrames) {
                instancesWarm = track->InstancesMade();
                cachesWarm = CacheSizes(*track);
                treeCells = CountCells(game::LevelManager::Instance()->RootCell(), treeObjectsWarm);
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        ASSERT_GE(instancesWarm, 0);
        EXPECT_EQ(track->InstancesMade(), instancesWarm) << "block instances were made after the first kilometre";
        EXPECT_EQ(CacheSizes(*track), cachesWarm);
        EXPECT_EQ(static_cast<int64_t>(CacheSizes(*track)), track->InstancesMade());
        size_t treeObjects = 0;
        EXPECT_EQ(CountCells(game::LevelManager::Instance()->RootCell(), treeObjects), treeCells);
        EXPECT_EQ(treeCells, 341);
        EXPECT_EQ(treeObjects, treeObjectsWarm);

        CheckSchedule(info, probe->events, firstStageEnd, km * 1000.0f);
        std::printf(
            "[ soak     ] world %d: %.0f km in %.2f s (%.1f ms/km), %zu ambient changes, %lld instances, "
            "at least %d m ahead, %ld kB resident\n",
            w, km, seconds, seconds * 1000.0 / km, probe->events.size(), static_cast<long long>(track->InstancesMade()),
            worstAhead, ResidentKilobytes());

        env->BroadcastMessage(game::msg::OnGameover, {}, engine::SendMessageOptions::DontRequireReceiver);
        EXPECT_EQ(OnRoad(*track), 0u);
        track->DestroyAllFromScene();
        engine::Object::Destroy(env);
        Frames(1);
    }

    static size_t OnRoad(const EndlessTrack& track) {
        size_t n = 0;
        for (const auto* br : track.branches)
            for (const auto* node = br->head; node; node = node == br->tail ? nullptr : node->next) ++n;
        return n;
    }

    // The changes came when the schedule says: a stage lasts between its bounds (counted from where
    // the last one ended, give or take a frame's step), a single-ambient switch comes within its
    // bounds of the last one, and nothing due was skipped.
    static void CheckSchedule(const game::Configurations::TrackData& info,
                              const std::vector<SoakAmbientProbe::Event>& events, float firstStageEnd, float driven) {
        const auto& stages = info.stageConfiguration;
        ASSERT_FALSE(stages.empty());
        const float tol = STEP + 0.01f;
        int stage = 0;
        float stageStart = 0.0f, lastSingle = 0.0f, stageEnd = firstStageEnd;
        for (const auto& e : events) {
            const auto& current = stages[static_cast<size_t>(stage)];
            if (e.stageEnd != stageEnd) {
                const float length = e.distance - stageStart;
                EXPECT_GE(length, current.minDurationInMeters - tol) << "stage " << stage << " ended early";
                EXPECT_LE(length, current.maxDurationInMeters + tol) << "stage " << stage << " ended late";
                stage = (stage + 1) % static_cast<int>(stages.size());
                EXPECT_EQ(e.stage, stage);
                stageStart = lastSingle = e.distance;
                stageEnd = e.stageEnd;
            } else {
                ASSERT_TRUE(current.HasSingleAmbients()) << "a switch at " << e.distance << " m in a stage without";
                const float gap = e.distance - lastSingle;
                EXPECT_GE(gap, current.minSingleAmbientDurationInMeters - tol);
                EXPECT_LE(gap, current.maxSingleAmbientDurationInMeters + tol);
                lastSingle = e.distance;
            }
            const auto& now = stages[static_cast<size_t>(stage)];
            bool listed = false;
            for (auto id : now.ambientIdList) listed = listed || static_cast<int>(id) == e.ambient;
            EXPECT_TRUE(listed) << "ambient " << e.ambient << " is not in stage " << stage;
        }
        const auto& last = stages[static_cast<size_t>(stage)];
        EXPECT_LE(driven - stageStart, last.maxDurationInMeters + tol) << "a stage change was due";
        if (last.HasSingleAmbients()) {
            EXPECT_LE(driven - lastSingle, last.maxSingleAmbientDurationInMeters + tol) << "a switch was due";
        }
    }

    void DriveEveryWorld(float km) {
        const int worlds = game::Configurations::Instance().WorldCount();
        ASSERT_GE(worlds, 3);
        for (int w = 0; w < worlds; ++w) {
            DriveWorld(w, km);
            if (HasFatalFailure()) return;
        }
    }

    GameObject* _player = nullptr;
    EndlessPlayer* _runner = nullptr;
    game::PlayerMovement* _movement = nullptr;
    std::filesystem::path _previousRoot;
};

TEST_F(StreamingSoakTest, EveryWorldKeepsRoadAheadRecyclesBlocksAndFollowsItsSchedule) {
    DriveEveryWorld(SoakKilometres(100.0f));
}

}  // namespace
