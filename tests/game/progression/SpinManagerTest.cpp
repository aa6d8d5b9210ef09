/*
 * Runs the spin reel page in a shared scene with a clock that the tests move themselves. The tests
 * cover the building of the reel, the free ticket, the price of a ticket, the payment of a prize
 * and the recovery of a spin that was cut short. Most note coins and tickets, act and compare;
 * several then call Restart and compare again, because a change held only in memory would pass the
 * first check but not the second.
 */
#include <cmath>
#include <map>
#include <optional>

#include "engine/core/Random.h"
#include "game/frontend/UIScreens.h"
#include "game/progression/SpinTimeStamp.h"
#include "SpinReelTestScene.h"

namespace {

using engine::PlayerPrefs;
using game::RewardType;
using game::SpinManager;
using game::SpinTimeStamp;
using spintest::HOUR;
using spintest::START;

class SpinManagerTest : public spintest::SpinReelTest {};

TEST_F(SpinManagerTest, TheReelIsBuiltFromItsEntriesIntoTwoStrips) {
    BuildPage(MixedTiles());
    Open();
    ASSERT_EQ(spin->chunkSlices.size(), 8u);
    ASSERT_EQ(spin->copySlices.size(), 8u);
    EXPECT_EQ(spin->chunkSlices[0]->gameObject()->name(), "Cunk Value 0");
    // Eight tiles share a strip 60 wide, so they stand 60 / 8 = 7.5 apart: the first at -30 and
    // the last at -30 + 7 * 7.5 = 22.5. The copy starts one full strip further on, which leaves no
    // gap.
    EXPECT_FLOAT_EQ(spin->chunkSlices[0]->transform()->localPosition().x, -30.0f);
    EXPECT_FLOAT_EQ(spin->chunkSlices[7]->transform()->localPosition().x, 22.5f);
    EXPECT_FLOAT_EQ(spin->listAnim->tileSizeX, 60.0f);
    EXPECT_FLOAT_EQ(spin->obj2->transform()->localPosition().x, 60.0f) << "the copy follows the first strip";
    // The tiles pay 100, 200 and so on in order, so index 3 pays 400.
    EXPECT_EQ(spin->copySlices[3]->_reward, 400);
    EXPECT_EQ(spin->chunkSlices[3]->valueText->text(), "400");
    EXPECT_EQ(spin->audSource.size(), 5u);
}

// When the page opens, hours after the stored free-ticket time.
struct FreeTicketCase {
    const char* name;
    int64_t secondsLater;
    bool ticket;
    int64_t remaining;  // seconds to the next free ticket afterwards
};

class FreeTicket : public SpinManagerTest, public ::testing::WithParamInterface<FreeTicketCase> {};

TEST_P(FreeTicket, ComesOnceTwentyThreeHoursHavePassed) {
    const FreeTicketCase& c = GetParam();
    BuildPage(MixedTiles());
    // This first opening stores the time from which the wait is measured. Without it the later
    // opening would itself count as the first and give no ticket.
    Open();
    Close();
    const int32_t tickets = profile().TicketSpin();
    clockNow->Advance(c.secondsLater);
    Open();
    EXPECT_EQ(profile().TicketSpin(), tickets + (c.ticket ? 1 : 0));
    EXPECT_EQ(spin->gameObject()->activeSelf(), !c.ticket) << "a free ticket closes the page";
    EXPECT_EQ(spin->remainingTime, c.remaining);
    Close();
    Restart();
    EXPECT_EQ(profile().TicketSpin(), tickets + (c.ticket ? 1 : 0)) << "the ticket was saved";
    if (c.ticket || c.secondsLater < 0) {
        EXPECT_EQ(PlayerPrefs::GetString(SpinManager::TIMER_KEY), SpinTimeStamp::Format(START + c.secondsLater))
            << "the clock starts again from now";
    }
}

// The remaining time is 23 hours less what has passed, so 1800 seconds are left after 22.5 hours.
// At exactly 23 hours the ticket is due and the full wait begins again. Three days still earn a
// single ticket. With the clock set back five hours the wait restarts at 23 hours instead of
// growing to 28.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreeTicket,
    ::testing::Values(FreeTicketCase{"TwentyTwoHoursAndAHalf", 22 * HOUR + 1800, false, 1800},
                      FreeTicketCase{"OneSecondShort", 23 * HOUR - 1, false, 1},
                      FreeTicketCase{"TwentyThreeHours", 23 * HOUR, true, 23 * HOUR},
                      FreeTicketCase{"ThreeDays", 72 * HOUR, true, 23 * HOUR},
                      FreeTicketCase{"ClockSetBack", -5 * HOUR, false, 23 * HOUR}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpinManagerTest, TheFirstOpeningGivesNoTicketAndTwentyThreeHoursToWait) {
    BuildPage(MixedTiles());
    ASSERT_FALSE(PlayerPrefs::HasKey(SpinManager::TIMER_KEY));
    const int32_t tickets = profile().TicketSpin();
    Open();
    EXPECT_EQ(profile().TicketSpin(), tickets);
    EXPECT_EQ(spin->remainingTime, 23 * HOUR);
    EXPECT_TRUE(spin->gameObject()->activeSelf());
    Close();
    EXPECT_EQ(PlayerPrefs::GetString(SpinManager::TIMER_KEY), "2024-05-01T12:00:00Z");
}

TEST_F(SpinManagerTest, AnOldCultureFormattedClockIsStillRead) {
    BuildPage(MixedTiles());
    // Local time is UTC + 2 h here: 1:00 PM local is 11:00 UTC, an hour before now.
    PlayerPrefs::SetString(SpinManager::TIMER_KEY, "5/1/2024 1:00:00 PM");
    Open();
    EXPECT_EQ(spin->remainingTime, 22 * HOUR);
}

// An empty utc means that the text must be rejected.
struct TimeTextCase {
    const char* text;
    std::optional<int64_t> utc;
};

TEST(SpinTimeStampTest, ReadsTheInvariantAndTheOldCultureForms) {
    // Local time minus UTC, in seconds. It is taken off the forms without a zone, so 2:00 PM
    // becomes 12:00 UTC, but not off the form ending in Z. 12:30 AM is half an hour past midnight,
    // which is 22:30 UTC on the day before: 14 hours before noon, plus 1800 seconds.
    const int64_t offset = 2 * HOUR;
    const TimeTextCase cases[] = {
        {"2024-05-01T12:00:00Z", START},
        {"5/1/2024 2:00:00 PM", START},
        {"5/1/2024 12:30:00 AM", START - 14 * HOUR + 1800},
        {"2024-05-01 14:00:00", START},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
        {"13/45/2024 1:00:00 PM", std::nullopt},
        {"2024-05-01T12:00:00Zjunk", std::nullopt},
    };
    for (const TimeTextCase& c : cases) EXPECT_EQ(SpinTimeStamp::Parse(c.text, offset), c.utc) << c.text;
    EXPECT_EQ(SpinTimeStamp::Format(START), "2024-05-01T12:00:00Z");
    EXPECT_EQ(SpinTimeStamp::Parse(SpinTimeStamp::Format(START + 59), 0), START + 59);
}

TEST_F(SpinManagerTest, AnUnreadableClockKeepsTheTimeItHad) {
    BuildPage(MixedTiles());
    PlayerPrefs::SetString(SpinManager::TIMER_KEY, "not a date");
    const int32_t tickets = profile().TicketSpin();
    Open();
    // An unreadable time must not be taken for a very old one, which would give a ticket at once.
    // The page acts as on a first opening.
    EXPECT_EQ(profile().TicketSpin(), tickets);
    EXPECT_EQ(spin->remainingTime, 23 * HOUR);
}

struct BuyCase {
    int32_t coins;
    bool bought;
};

TEST_F(SpinManagerTest, ATicketCostsThreeHundredCoins) {
    for (const BuyCase c : {BuyCase{300, true}, BuyCase{299, false}}) {
        BuildPage(MixedTiles());
        Open();
        profile().SetCoins(c.coins);
        // Restart drops what was not saved, and a refused purchase need not save anything, so the
        // 299 coins have to be in the file beforehand.
        profile().SaveGameData();
        const int32_t tickets = profile().TicketSpin();
        // Switched on by hand, so that finding it off afterwards proves that the click closed it.
        spin->getMoreSpins->SetActive(true);
        ui->ShowPage(game::UIScreens::SpinUI);
        spin->OnClickBuySpin();
        EXPECT_FALSE(spin->getMoreSpins->activeSelf());
        EXPECT_EQ(profile().Coins(), c.bought ? 0 : 299) << c.coins;
        EXPECT_EQ(profile().TicketSpin(), tickets + (c.bought ? 1 : 0)) << c.coins;
        EXPECT_EQ(ui->currPage(), c.bought ? game::UIScreens::SpinUI : game::UIScreens::PopupScreen) << c.coins;
        Restart();
        EXPECT_EQ(profile().Coins(), c.bought ? 0 : 299) << "coins and ticket in one save";
        EXPECT_EQ(profile().TicketSpin(), tickets + (c.bought ? 1 : 0));
        engine::Object::DestroyImmediate(spin->gameObject());
    }
}

TEST_F(SpinManagerTest, ASpinWithoutTicketsNeverStarts) {
    BuildPage(MixedTiles());
    Open();
    profile().SetTicketSpin(0);
    spin->OnClickSpin();
    // Several frames pass so that a reel started by mistake would have moved away from offset 0.
    Frames(10);
    EXPECT_FALSE(spin->spinning);
    EXPECT_FALSE(spin->listAnim->Running());
    EXPECT_FLOAT_EQ(spin->listAnim->CurrentOffset(), 0.0f);
    EXPECT_TRUE(spin->getMoreSpins->activeSelf());
    EXPECT_EQ(profile().TicketSpin(), 0);
}

struct PrizeCase {
    const char* name;
    RewardType type;
    int32_t amount;
    int32_t coins;    // change
    int32_t tickets;  // change, the spin's own ticket included
};

class Prize : public SpinManagerTest, public ::testing::WithParamInterface<PrizeCase> {};

TEST_P(Prize, TheTileUnderThePointerPays) {
    const PrizeCase& c = GetParam();
    // The whole reel carries one prize, so the result does not depend on where it stops.
    BuildPage(Tiles(c.type, c.amount));
    Open();
    const int32_t coins = profile().Coins();
    const int32_t tickets = profile().TicketSpin();
    spin->OnClickSpin();
    EXPECT_TRUE(spin->spinning);
    SpinToTheEnd();
    EXPECT_FALSE(spin->spinning);
    ASSERT_TRUE(spin->currentReward) << "the pointer touched the tile it stopped on";
    EXPECT_EQ(profile().Coins(), coins + c.coins);
    EXPECT_EQ(profile().TicketSpin(), tickets + c.tickets);
    Restart();
    EXPECT_EQ(profile().Coins(), coins + c.coins) << "paid in a save";
    EXPECT_EQ(profile().TicketSpin(), tickets + c.tickets);
}

// The spin takes its own ticket first, so winning two leaves a change of 2 - 1 = 1, and the other
// prizes leave -1. The car type pays its amount in coins.
INSTANTIATE_TEST_SUITE_P(Cases, Prize,
                         ::testing::Values(PrizeCase{"TwoTickets", RewardType::Ticket, 2, 0, 1},
                                           PrizeCase{"FiveHundredCoins", RewardType::Coin, 500, 500, -1},
                                           PrizeCase{"CarPaysCoins", RewardType::Car, 50, 50, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpinManagerTest, ThePointerTicksOnEveryTileItTouches) {
    BuildPage(MixedTiles());
    Open();
    spin->OnClickSpin();
    SpinToTheEnd();
    // Three strip lengths and more go past: at least one tick per tile passed, none twice.
    const int passed = static_cast<int>(spin->listAnim->tileSizeX * 3 / UNIT);
    EXPECT_GE(spin->ticks, passed);
    // The margin allows for the run beyond three strips to the winning tile. Ticking twice on each
    // tile would go far past it.
    EXPECT_LE(spin->ticks, passed + 10);
}

TEST_F(SpinManagerTest, ThePrizeDoesNotDependOnTheFrameRate) {
    std::vector<int32_t> paid;
    for (double frame : {1.0 / 60.0, 1.0 / 23.0, 1.0 / 144.0}) {
        clock().SetFrameTime(frame);
        // The same seed in each round draws the same tile, so a different prize could only come
        // from the frame length.
        engine::Random::InitState(7);
        BuildPage(MixedTiles());
        Open();
        const int32_t coins = profile().Coins();
        profile().SetTicketSpin(1);
        spin->OnClickSpin();
        EXPECT_TRUE(spin->spinning);
        SpinToTheEnd();
        // Taking both sides modulo the tile width leaves just the position inside a tile, so the
        // check holds whichever tile wins.
        EXPECT_FLOAT_EQ(std::fmod(spin->listAnim->CurrentOffset(), UNIT), std::fmod(30.0f, UNIT))
            << "a tile's centre under the pointer";
        paid.push_back(profile().Coins() - coins);
        EXPECT_FALSE(spin->spinning) << frame;
        engine::Object::DestroyImmediate(spin->gameObject());
    }
    EXPECT_EQ(paid[0], paid[1]);
    EXPECT_EQ(paid[0], paid[2]);
}

TEST_F(SpinManagerTest, TheShownOddsAreWhatTheReelGives) {
    BuildPage(MixedTiles());
    Open();
    const std::vector<float> odds = spin->ComputeOdds();
    ASSERT_EQ(odds.size(), 8u);
    for (float p : odds) EXPECT_NEAR(p, 0.125f, 1e-6f) << "every tile is winnable, and as often";
    EXPECT_EQ(spin->chunkSlices[0]->chanceText->text(), "12.5%");
    EXPECT_EQ(spin->copySlices[5]->chanceText->text(), "12.5%");

    constexpr int SPINS = 320;
    std::map<int32_t, int> wins;
    profile().SetTicketSpin(SPINS);
    for (int i = 0; i < SPINS; ++i) {
        const int32_t coins = profile().Coins();
        spin->OnClickSpin();
        SpinToTheEnd();
        // Every tile pays a different sum, so the change in coins tells which one won: 400 belongs
        // to index 400 / 100 - 1 = 3.
        ++wins[profile().Coins() - coins];
    }
    // A tile that never won would be missing from the map and add nothing to the sum below, so
    // this has to be checked first.
    ASSERT_EQ(wins.size(), 8u) << "every tile came up";
    double chiSquare = 0.0;
    for (const auto& [prize, count] : wins) {
        // Each tile is expected 320 * 0.125 = 40 times. One that won 50 times would add 10 * 10 /
        // 40 = 2.5 to the sum.
        const double expected = SPINS * odds[static_cast<size_t>(prize / 100 - 1)];
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    EXPECT_LT(chiSquare, 24.3) << "7 degrees of freedom, p = 0.001";
}

TEST_F(SpinManagerTest, AStopMidSpinNeitherLosesTheTicketNorPaysTwice) {
    BuildPage(Tiles(RewardType::Coin, 500));
    Open();
    const int32_t coins = profile().Coins();
    const int32_t tickets = profile().TicketSpin();
    spin->OnClickSpin();
    Frames(30);  // the game is stopped with the reel running
    Restart();
    // The ticket is already spent in the file and the prize is recorded under the pending key, so
    // the spin can be settled without the reel.
    EXPECT_EQ(profile().TicketSpin(), tickets - 1);
    EXPECT_EQ(profile().Coins(), coins) << "not paid yet";
    ASSERT_TRUE(PlayerPrefs::HasKey(SpinManager::PENDING_SPIN_KEY));
    EXPECT_TRUE(SpinManager::PayPendingSpin());
    EXPECT_EQ(profile().Coins(), coins + 500);
    // Restarting between the two calls shows that the coins and the removal of the pending record
    // were both saved. Otherwise the second call would pay again.
    Restart();
    EXPECT_EQ(profile().Coins(), coins + 500);
    EXPECT_FALSE(SpinManager::PayPendingSpin()) << "paid once";
    EXPECT_EQ(profile().Coins(), coins + 500);
}

TEST_F(SpinManagerTest, AFinishedSpinLeavesNothingToPayAgain) {
    BuildPage(Tiles(RewardType::Coin, 500));
    Open();
    const int32_t coins = profile().Coins();
    spin->OnClickSpin();
    SpinToTheEnd();
    Restart();
    // A spin that runs to its end pays by itself and has to clear the pending record in the file
    // too, or the next launch would add another 500.
    EXPECT_FALSE(SpinManager::PayPendingSpin());
    EXPECT_EQ(profile().Coins(), coins + 500);
}

}  // namespace
