// The ghost of the best run: it drives the recorded path and nothing of the race notices it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/StateHash.h"
#include "engine/core/Transform.h"
#include "game/frontend/GameSettings.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerMovement.h"
#include "game/replay/GhostCar.h"
#include "game/replay/ReplayLibrary.h"
#include "game/replay/ReplayRecorder.h"
#include "integration/RaceSession.h"

namespace {

namespace fs = std::filesystem;
using game::GameMode;

// Shared by all the races here, because comparing a run with and without a ghost only makes sense
// if both start alike.
constexpr uint32_t SEED = 21;

// How the race ended, as its summary tells it.
auto Summary(const RaceReport& r) {
    return std::make_tuple(r.distance, r.score, r.coins, r.overtakes, r.health, r.checkpoints, r.hits, r.raceSeconds,
                           RunEndName(r.end));
}

struct Sample {
    int64_t frame = -1;
    engine::Vector3 ghost;
    engine::Vector3 player;
    float gap = 0.0f;
};

// What one race leaves behind for comparison: its outcome, the hash of its state, the ghost's path
// and its own recording, which can serve as the best run of a later race.
struct GhostRun {
    RaceReport report;
    uint64_t hash = 0;
    std::vector<Sample> samples;  // the frames a ghost was there
    game::Replay recorded;
};

class GhostCarTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() /
               ("tr-ghost-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override {
        game::PlayerDataPersistant::ResetInstance();
        fs::remove_all(_dir);
    }

    static RaceSettings Settings(GameMode mode) {
        RaceSettings s;
        s.mode = mode;
        s.driver = autopilot::DriveMode::Seek;
        s.seconds = 25.0;
        return s;
    }

    // One race on a new profile of its own; `best`, when given, is kept beside it first.
    GhostRun Race(const std::string& name, GameMode mode, const game::Replay* best, bool ghostOn = true) {
        // Each race has its own profile, so a ghost can only come from the `best` handed in. It is
        // put into the library belonging to that profile before the session starts.
        const fs::path profile = _dir / (name + ".db");
        std::string problem;
        if (best) {
            game::ReplayLibrary library(game::ReplayLibrary::FolderOf(profile.string()));
            EXPECT_FALSE(library.Keep(*best, problem).empty()) << problem;
        }
        Session session(profile, SEED);
        EXPECT_TRUE(session.loaded);
        game::GameSettings::Reload();
        game::GameSettings::Current().ghost = ghostOn;
        GhostRun run;
        game::Replay start;
        start.seed = SEED;
        start.mode = mode;
        game::ReplayRecorder recorder(session.runtime(), start, engine::PlayerPrefs::Store());
        RaceSettings settings = Settings(mode);
        // The callback captures locals by reference, which holds because Race returns before they
        // go out of scope. The recorder runs on every frame, ahead of the early return, so a race
        // without a ghost is still recorded in full.
        settings.afterFrame = [&] {
            recorder.AfterFrame();
            const game::GhostCar* ghost = game::GhostCar::Current();
            const game::GamePlay* race = game::GamePlay::Instance();
            const game::PlayerMovement* car = race ? race->player.Get() : nullptr;
            if (!ghost || !car) return;
            run.samples.push_back({ghost->frame(), ghost->transform()->position(), car->transform()->position(), ghost->gap()});
        };
        run.report = session.Race(settings);
        EXPECT_NE(run.report.end, RunEnd::Failed) << run.report.problem;
        run.hash = run.report.stateHash;
        run.recorded = recorder.replay();
        // The setting is switched back on so that a race with the ghost off does not affect what
        // follows it.
        game::GameSettings::Current().ghost = true;
        return run;
    }

    fs::path _dir;
};

TEST_F(GhostCarTest, TheGhostDrivesTheBestRunAndTheRaceRunsAsWithout) {
    for (GameMode mode : {GameMode::Single, GameMode::TimeTrial}) {
        SCOPED_TRACE(GameModeName(mode));
        const GhostRun first = Race(std::string("first-") + GameModeName(mode), mode, nullptr);
        EXPECT_TRUE(first.samples.empty()) << "no best run kept yet, so no ghost";
        // Makes sure the recording is long enough for the comparisons below to mean something.
        ASSERT_GT(first.recorded.track.size(), 600u);

        // The same seed and driver drive the same run: the ghost should sit on the player's car.
        const GhostRun second = Race(std::string("second-") + GameModeName(mode), mode, &first.recorded);
        ASSERT_FALSE(second.samples.empty());
        size_t followed = 0;
        for (const Sample& s : second.samples) {
            // Frames below 1 have no recorded position to compare with.
            if (s.frame < 1) continue;
            ++followed;
            // Ghost frame 1 stands at track entry 0, hence the - 1. Once the recording has run out
            // the index stays on the last entry, where the ghost is expected to wait.
            const engine::Vector3& recorded = first.recorded.track[std::min<size_t>(static_cast<size_t>(s.frame - 1), first.recorded.track.size() - 1)];
            ASSERT_LT((s.ghost - recorded).magnitude(), 0.03f) << "frame " << s.frame;
            ASSERT_LT((s.ghost - s.player).magnitude(), 0.03f) << "frame " << s.frame;
            ASSERT_LT(std::fabs(s.gap), 0.05f) << "frame " << s.frame;
        }
        // Guards against a loop that skipped nearly everything: the ghost must have been followed
        // for practically the whole track.
        EXPECT_GE(followed, first.recorded.track.size() - 1);
        EXPECT_EQ(Summary(second.report), Summary(first.report));
        // Equal hashes go further than equal summaries: the ghost must leave no trace in the
        // hashed state, at the end or at any checkpoint.
        EXPECT_EQ(engine::StateHash::Hex(second.hash), engine::StateHash::Hex(first.hash));
        EXPECT_EQ(second.recorded.checkpoints.size(), first.recorded.checkpoints.size());
        for (size_t i = 0; i < std::min(second.recorded.checkpoints.size(), first.recorded.checkpoints.size()); ++i)
            ASSERT_EQ(second.recorded.checkpoints[i].hash, first.recorded.checkpoints[i].hash) << "checkpoint " << i;
    }
}

TEST_F(GhostCarTest, AGhostOfAnotherRunShowsHowFarAheadItIs) {
    const GhostRun first = Race("first", GameMode::Single, nullptr);
    // The same path, two metres further on: the ghost leads by two metres all the way.
    game::Replay ahead = first.recorded;
    // z runs along the road, so the ghost keeps its sideways path and only its lead changes.
    for (engine::Vector3& p : ahead.track) p.z += 2.0f;
    const GhostRun second = Race("second", GameMode::Single, &ahead);
    ASSERT_FALSE(second.samples.empty());
    for (const Sample& s : second.samples) {
        // From the end of the track on there is no recorded step left to hold the lead, so those
        // frames are not compared.
        if (s.frame < 1 || static_cast<size_t>(s.frame) >= ahead.track.size()) continue;
        ASSERT_NEAR(s.gap, 2.0f, 0.1f) << "frame " << s.frame;
    }
    EXPECT_EQ(Summary(second.report), Summary(first.report));
}

TEST_F(GhostCarTest, NoGhostWhenSwitchedOffOrInTheBetRace) {
    const GhostRun first = Race("first", GameMode::Single, nullptr);
    // A best run is kept just as for a race with a ghost, so the setting alone is what keeps it
    // away.
    const GhostRun off = Race("off", GameMode::Single, &first.recorded, false);
    EXPECT_TRUE(off.samples.empty());
    EXPECT_EQ(Summary(off.report), Summary(first.report));

    game::Replay bet = first.recorded;
    // The recording is relabelled as a bet race so that a best run of the right mode exists.
    // Without this the missing ghost could simply mean that none was found.
    bet.mode = GameMode::Multi;
    const GhostRun multi = Race("multi", GameMode::Multi, &bet);
    EXPECT_TRUE(multi.samples.empty());
}

}  // namespace
