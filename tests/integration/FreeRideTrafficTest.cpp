// Free ride with the player's traffic settings, raced headless on the real content.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "game/frontend/GameSettings.h"
#include "game/race/SpawnManager.h"
#include "integration/RaceSession.h"
#include "support/ProgramProcess.h"

namespace {

using game::GameMode;
using game::GameSettings;

// Index of the traffic entry in a report's poolPeakInUse.
constexpr size_t TRAFFIC = static_cast<size_t>(game::ObjectsPool::ObjectType::TrafficVehicle);

class FreeRideTrafficTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Test name and process id keep runs side by side from sharing a profile.
        profile = std::filesystem::temp_directory_path() /
                  ("tr-freeride-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "-" + std::to_string(getpid()) + ".db");
        std::filesystem::remove(profile);
        previousRoot = engine::AssetPaths::Root();
    }
    void TearDown() override {
        testsupport::RemoveProfileFiles(profile);
        engine::AssetPaths::SetRoot(previousRoot);
        GameSettings::Reload();
    }
    // A survivor's free ride of `seconds` with the traffic at `density` %.
    RaceReport Ride(GameMode mode, int density, double seconds) {
        Session session(profile, 7);
        EXPECT_TRUE(session.loaded);
        // The settings are read again for the new session first; setting the density before that
        // would lose it.
        GameSettings::Reload();
        GameSettings::Current().trafficDensity = density;
        RaceSettings s;
        s.mode = mode;
        s.seconds = seconds;
        return session.Race(s);
    }

    std::filesystem::path profile;
    std::string previousRoot;
};

TEST_F(FreeRideTrafficTest, DensityZeroIsAnEmptyRoadAndFullDensityIsTheAuthoredTable) {
    // Covering 5,000 m in 110 s takes an average of about 45 m/s, so the checks for no traffic and
    // no overtakes are made over a long stretch of road.
    const RaceReport empty = Ride(GameMode::FreeRide, 0, 110.0);
    ASSERT_NE(empty.end, RunEnd::Failed) << empty.problem;
    EXPECT_GE(empty.distance, 5000) << "the ride covers 5 km";
    EXPECT_EQ(empty.poolPeakInUse[TRAFFIC], 0) << "no traffic on the whole ride";
    EXPECT_EQ(empty.overtakes, 0);

    // Both rides last 60 s on the same seed, so density is what differs between them. The peak is
    // the largest number of vehicles in use at once, so it can be compared without counting every
    // spawn.
    const RaceReport half = Ride(GameMode::FreeRide, 50, 60.0);
    const RaceReport full = Ride(GameMode::FreeRide, 100, 60.0);
    EXPECT_GT(half.poolPeakInUse[TRAFFIC], 0);
    EXPECT_GT(full.poolPeakInUse[TRAFFIC], half.poolPeakInUse[TRAFFIC]);

    // Other modes keep their table whatever the free-ride slider says.
    const RaceReport single = Ride(GameMode::Single, 0, 20.0);
    EXPECT_GT(single.poolPeakInUse[TRAFFIC], 0);
}

}  // namespace
