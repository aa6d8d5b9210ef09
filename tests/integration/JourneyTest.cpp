// The whole journey headless on the shipped content, every step pressed through the screens:
// landing -> garage (buying the car) -> map (buying the world) -> mode -> race -> results ->
// garage (an upgrade and a colour), and a later process on the same profile file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "game/frontend/MapPage.h"
#include "game/frontend/MorePanels.h"
#include "game/frontend/UIManager.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/Configurations.h"
#include "game/race/GamePlay.h"
#include "integration/RaceSession.h"
#include "support/ProgramProcess.h"

namespace {

using engine::UiTestDriver;

// UI paths are spelled out from the Canvas root, and the checks append a child name to them: TILE1
// plus "/Lock" is the padlock on world 1's tile.
constexpr const char* TILE1 = "Canvas/MorePanels/SingleMap/Tiles/Tile1";
constexpr const char* CUSTOMIZE = "Canvas/GaragePage/GarageUI/Customize";

// Each test works on a profile file of its own, and TearDown puts back the process-wide state a
// session changes: the asset root, the configurations and the player data singleton.
class JourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name and the process id keep tests apart when several processes run at once in
        // the same temp directory.
        profile = std::filesystem::temp_directory_path() /
                  ("tr-journey-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(getpid()) + ".db");
        // Process ids get reused, so a leftover file could already own the car; the purchases
        // would then cost nothing and the coin sums would fail.
        std::filesystem::remove(profile);
        previousRoot = engine::AssetPaths::Root();
    }
    void TearDown() override {
        testsupport::RemoveProfileFiles(profile);
        // The root goes back before Reload, so that whatever Reload reads through it comes from
        // the previous root.
        engine::AssetPaths::SetRoot(previousRoot);
        game::Configurations::Reload();
        game::PlayerDataPersistant::ResetInstance();
    }

    // Car and world are indices into playerCars and worldInfo, counted from 0, so Journey(1, 1)
    // asks for the second of each. The mode and the driver keep the defaults of RaceSettings.
    static RaceSettings Journey(int32_t car, int32_t world) {
        RaceSettings s;
        s.car = car;
        s.world = world;
        s.seconds = 20.0;
        return s;
    }
    // A fresh profile holding `coins`.
    void GiveCoins(int32_t coins) {
        // The session lives only inside this helper, so it is gone before the test opens the same
        // file with its own.
        Session session(profile, 1);
        engine::PlayerPrefs::SetInt("_COINS_", coins);
        engine::PlayerPrefs::Save();
    }

    std::filesystem::path profile;
    std::filesystem::path previousRoot;
};

TEST_F(JourneyTest, BuysTheCarAndTheWorldOnTheWayAndALaterProcessStillHasThem) {
    // Enough for car 1 and world 1 at any price the content sets.
    constexpr int32_t START_COINS = 1000000;
    GiveCoins(START_COINS);
    // These are declared outside the block because the checks after it, and the later session,
    // still need them once the first session has ended.
    int32_t worldPrice = 0;
    int32_t carPrice = 0;
    int32_t upgradeLevel = 0;
    int32_t spentInGarage = 0;
    {
        // The block ends this session before `later` opens the profile, so what is found there
        // came from the file and not from objects still in memory.
        Session session(profile, 3);
        ASSERT_TRUE(session.loaded);
        RaceRunner runner(session.runtime(), Journey(1, 1));
        ASSERT_TRUE(runner.Load()) << runner.report().problem;
        // Prices come from the loaded content, so the test survives a change of price.
        carPrice = game::GamePlay::Instance()->playerCars.at(1).cost;
        worldPrice = game::Configurations::Instance().worldInfo.at(1).coinsNeededToUnlock;
        ASSERT_TRUE(runner.StartRace()) << runner.report().problem;
        EXPECT_EQ(game::PlayerDataPersistant::Instance().Coins(), START_COINS - carPrice - worldPrice)
            << "the car and the world are paid for before the race";
        ASSERT_TRUE(runner.DriveUntilResults()) << runner.report().problem;
        ASSERT_TRUE(runner.CloseResults()) << runner.report().problem;
        // Back in the garage with car 1: one upgrade and colour 7, each paid for.
        const game::CarID car1 = game::GamePlay::Instance()->playerCars.at(1).carID();
        const int32_t beforeUpgrade = game::PlayerDataPersistant::Instance().Coins();
        // The target is one above the present level and not a fixed 1, so the check holds whatever
        // level the content starts the car at.
        upgradeLevel = game::PlayerDataPersistant::Instance().GetPlayerData(car1).GetStatAmountByIndex(0) + 1;
        ASSERT_TRUE(UiTestDriver::Press(std::string(CUSTOMIZE) + "/Tab0").ok);
        // One frame runs after each press, so that the interface has taken it in before the next
        // press or check.
        runner.Frame();
        const engine::UiPressResult upgraded = UiTestDriver::Press(std::string(CUSTOMIZE) + "/Panel0/Rows/Row0/Plus");
        ASSERT_TRUE(upgraded.ok) << upgraded.problem;
        runner.Frame();
        EXPECT_EQ(game::PlayerDataPersistant::Instance().GetPlayerData(car1).GetStatAmountByIndex(0), upgradeLevel);
        EXPECT_LT(game::PlayerDataPersistant::Instance().Coins(), beforeUpgrade) << "the upgrade is paid for";
        const int32_t beforeColour = game::PlayerDataPersistant::Instance().Coins();
        // The order matters: the tab opens the panel, the item selects colour 7, and only then
        // does the buy button have something to sell. A failed press ends the test there.
        for (const std::string press : {"/Tab1", "/Panel1/Item7", "/ItemBuy/BuyButton"}) {
            const engine::UiPressResult pressed = UiTestDriver::Press(std::string(CUSTOMIZE) + press);
            ASSERT_TRUE(pressed.ok) << press << ": " << pressed.problem;
            runner.Frame();
        }
        EXPECT_TRUE(game::PlayerDataPersistant::Instance().GetPlayerData(car1).GetCustomizationValueByIndex(
            game::CustomiztionType::Color, 7));
        EXPECT_LT(game::PlayerDataPersistant::Instance().Coins(), beforeColour) << "the colour is paid for";
        // beforeUpgrade was read ahead of both purchases, so this covers the two together: 900
        // before and 650 now would give 250.
        spentInGarage = beforeUpgrade - game::PlayerDataPersistant::Instance().Coins();
        runner.Leave();
        const std::vector<std::string> path = {"landing", "garage", "map", "mode", "race", "results", "garage"};
        EXPECT_EQ(runner.report().screens, path);
        // Every coin is accounted for: starting at 1000000, a car at 5000, a world at 3000, a
        // reward of 400 and 250 spent in the garage would leave 992150.
        EXPECT_EQ(runner.report().profileCoins,
                  START_COINS - carPrice - worldPrice + runner.report().totalReward - spentInGarage)
            << "the results pay the total they show";
    }
    // With a price of 0 the sums above would hold even if nothing had been charged, so both must
    // be real prices.
    ASSERT_GT(carPrice, 0);
    ASSERT_GT(worldPrice, 0);

    // The next process: the car is owned, and world 1 shows unlocked and starts without paying.
    Session later(profile, 4);
    ASSERT_TRUE(later.loaded);
    // This runner only loads; StartRace would press through the menus itself, and here the presses
    // are made by hand to look at the map on the way.
    RaceRunner runner(later.runtime(), Journey(1, 1));
    ASSERT_TRUE(runner.Load());
    game::GamePlay* race = game::GamePlay::Instance();
    game::PlayerDataPersistant& profileNow = game::PlayerDataPersistant::Instance();
    const game::PlayerCustomizeData& car1 = profileNow.GetPlayerData(race->playerCars.at(1).carID());
    EXPECT_TRUE(car1.owned);
    EXPECT_EQ(car1.GetStatAmountByIndex(0), upgradeLevel) << "the upgrade";
    EXPECT_TRUE(car1.GetCustomizationValueByIndex(game::CustomiztionType::Color, 7)) << "the colour bought";
    // Owning a colour and wearing it are stored apart, so both are checked.
    EXPECT_EQ(car1.currClr, 7) << "and fitted";
    EXPECT_TRUE(game::MapPage::WorldBought(1));
    // Read before the first press, so a charge made anywhere between landing and the mode screen
    // would show.
    const int32_t coins = profileNow.Coins();
    ASSERT_TRUE(UiTestDriver::Press("Canvas/LandingPage/PlayButton"));
    runner.Frame();
    ASSERT_TRUE(UiTestDriver::Press("Canvas/GaragePage/GarageUI/NextButton"));
    runner.Frame();
    EXPECT_FALSE(UiTestDriver::IsShown(std::string(TILE1) + "/Lock")) << "a bought world shows no lock";
    EXPECT_FALSE(UiTestDriver::IsShown(std::string(TILE1) + "/Price"));
    ASSERT_TRUE(UiTestDriver::Press(TILE1));
    runner.Frame();
    // A single press on the tile leads straight to the mode screen, with no purchase in between.
    EXPECT_TRUE(UiTestDriver::IsShown("Canvas/MorePanels/ModeScreen"));
    EXPECT_EQ(profileNow.Coins(), coins) << "a world bought earlier is not charged again";
}

TEST_F(JourneyTest, AWorldTheCoinsDoNotPayForStopsOnTheMapWithTheReasonAndCostsNothing) {
    // Car 0 takes none of these coins, as the unchanged 1000 at the end shows, so world 2 alone is
    // what they fall short of.
    GiveCoins(1000);
    Session session(profile, 5);
    ASSERT_TRUE(session.loaded);
    RaceRunner runner(session.runtime(), Journey(0, 2));
    const RaceReport r = runner.Run();
    EXPECT_EQ(r.end, RunEnd::Failed);
    // Only the fixed parts of the message are matched, since the price between them belongs to the
    // content.
    EXPECT_NE(r.problem.find("world 2 costs"), std::string::npos) << r.problem;
    EXPECT_NE(r.problem.find("the profile has 1000"), std::string::npos) << r.problem;
    EXPECT_FALSE(runner.settingsRejected()) << "the content has the world; the coins are short";
    EXPECT_EQ(r.profileCoins, 1000);
    EXPECT_TRUE(UiTestDriver::IsShown("Canvas/Popups/NoCoinsPopup"));
}

}  // namespace
