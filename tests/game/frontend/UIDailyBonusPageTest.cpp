/*
 * Plays the daily bonus through whole launches: a test builds the scene over a profile file, moves
 * a fixed clock and launches again to see which day is current, whether the page opens and what is
 * paid. Only the profile file and the clock carry state from one launch to the next. The page and
 * the manager are rebuilt, so their pointers hold until the next launch. Clock, preferences,
 * profile and reward settings are shared by the process, so the fixture sets them up and puts them
 * back.
 */
#include <memory>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/PrefsTestSupport.h"
#include "engine/services/LocalDailyRewards.h"
#include "engine/ui/Text.h"
#include "game/frontend/DailyBonusItem.h"
#include "game/frontend/UIDailyBonusPage.h"
#include "game/frontend/UIManager.h"
#include "game/progression/IntegrationDailyRewards.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/Configurations.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::PlayerPrefs;

constexpr int64_t SECONDS_PER_DAY = 86400;
// Steps of whole days from here land on noon UTC, twelve hours from a date change on either side.
constexpr int64_t START = 1714564800;  // 2024-05-01 12:00 UTC

// The landing scene's part of the daily bonus: the screen manager with the page (five days),
// and the reward glue that checks the day in at launch. The profile is a real file, so that a
// launch can be played again.
class DailyBonusTest : public testsupport::HeadlessTest {
protected:
    // Member initialisers run before this body, so dir and path are ready when OpenProfile uses
    // them.
    DailyBonusTest() : now(std::make_shared<engine::FixedDateTimeProvider>(START, 3600)) {
        engine::DateTimeProvider::Install(now);
        game::Configurations::Instance().dailyRewardPrices = {100, 200, 300, 400, 500};
        engine::LocalDailyRewards::Instance().SetRewards({});
        OpenProfile();
    }
    // Runs before the members are destroyed, so PlayerPrefs lets go of the store while it still
    // exists.
    ~DailyBonusTest() override {
        PlayerPrefs::SetStore(nullptr);
        game::PlayerDataPersistant::ResetInstance();
        engine::DateTimeProvider::Install(nullptr);
        engine::LocalDailyRewards::Instance().SetRewards({});
        game::Configurations::Reload();
    }
    // PlayerPrefs holds a plain pointer and the assignment destroys the previous store, so it is
    // detached first. Dropping the profile instance before loading makes the coins come from the
    // file, not from the last launch's memory.
    void OpenProfile() {
        PlayerPrefs::SetStore(nullptr);
        store = engine::PreferenceStore::OpenFile(path);
        PlayerPrefs::SetStore(store.get());
        game::PlayerDataPersistant::ResetInstance();
        game::PlayerDataPersistant::Instance().Load();
    }
    // The game opened: a new scene over the same profile.
    void Launch() {
        if (root) engine::Object::DestroyImmediate(root);
        OpenProfile();
        root = Make("Root");
        engine::GameObject* pageObject = Make("DailyBonus", root);
        // Inactive from the start, so a test that finds the page active knows that the launch
        // opened it.
        pageObject->SetActive(false);
        engine::GameObject* row = Make("Row", pageObject);
        for (int i = 0; i < 5; ++i) {
            engine::GameObject* day = Make("Day" + std::to_string(i), row);
            auto* item = day->AddComponent<game::DailyBonusItem>();
            item->dayTextField = day->AddComponent<engine::Text>();
            item->prizeTextField = day->AddComponent<engine::Text>();
        }
        page = pageObject->AddComponent<game::UIDailyBonusPage>();
        page->bonusItemParent = row->transform();
        page->title = pageObject->AddComponent<engine::Text>();
        ui = Make("UI", root)->AddComponent<game::UIManager>();
        ui->dailyBonusPage = page;
        // Added last, when the manager already has its page and the page its rows.
        Make("Rewards", root)->AddComponent<game::IntegrationDailyRewards>();
        Frames(2);
    }
    int32_t Coins() { return game::PlayerDataPersistant::Instance().Coins(); }

    std::shared_ptr<engine::FixedDateTimeProvider> now;
    prefs_test::TempDir dir;
    std::string path = dir.File("profile.db");
    std::unique_ptr<engine::PreferenceStore> store;
    engine::GameObject* root = nullptr;
    game::UIDailyBonusPage* page = nullptr;
    game::UIManager* ui = nullptr;
};

TEST_F(DailyBonusTest, TheCurrentDayShowsItsPrizeAndPaysIt) {
    Launch();
    ASSERT_TRUE(page->gameObject()->activeSelf()) << "due today, so it opens by itself";
    page->gameObject()->SetActive(false);
    // The launch opened the page on day 0. Hiding it, setting index 1 and showing it again makes
    // it refill for price 200.
    page->currDayIndx = 1;
    page->gameObject()->SetActive(true);
    EXPECT_EQ(page->title->text(), "CONGRATS!YOU EARNED DAILY BONUS OF 200");
    EXPECT_EQ(page->bonusObj[0]->dayTextField->text(), "Day1");
    EXPECT_EQ(page->bonusObj[4]->prizeTextField->text(), "500");
    EXPECT_FLOAT_EQ(page->bonusObj[1]->transform()->localScale().x, 1.2f);
    EXPECT_FLOAT_EQ(page->bonusObj[0]->transform()->localScale().x, 1.0f);
    const int32_t coins = Coins();
    page->DailyItemClicked();
    EXPECT_EQ(Coins(), coins + 200);
    EXPECT_FALSE(page->gameObject()->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt(game::IntegrationDailyRewards::MY_REWARD_KEY, 0), 100)
        << "the glue counts the package's own day, the first";
}

// Launches on successive days: which day is current, and whether the page opens.
struct LaunchCase {
    const char* name;
    int64_t daysLater;  // after a first launch that was paid
    int32_t day;
};

class DailyBonusDays : public DailyBonusTest, public ::testing::WithParamInterface<LaunchCase> {};

// The first launch pays day 0. One day later is day 1, two days later is a missed day and starts
// again at 0.
TEST_P(DailyBonusDays, TheDayAdvancesOncePerDayAndResetsAfterAMissedDay) {
    const LaunchCase& c = GetParam();
    Launch();
    page->DailyItemClicked();
    now->Advance(c.daysLater * SECONDS_PER_DAY);
    Launch();
    EXPECT_EQ(page->currDayIndx, c.day);
    // Three of the cases expect index 0, so this flag is what tells a missed day from the same day
    // or a clock set back.
    EXPECT_EQ(page->gameObject()->activeSelf(), c.daysLater > 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DailyBonusDays,
                         ::testing::Values(LaunchCase{"SameDay", 0, 0}, LaunchCase{"NextDay", 1, 1},
                                           LaunchCase{"DayMissed", 2, 0}, LaunchCase{"ClockSetBack", -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Seven launches give 0, 1, 2, 3, 4, 0, 1. The clock moves one day after each payment, so the
// return to 0 comes from the length of the row and not from a missed day.
TEST_F(DailyBonusTest, ThreeDaysInARowAdvanceAndTheLastDayWraps) {
    for (int d = 0; d < 7; ++d) {
        Launch();
        EXPECT_EQ(page->currDayIndx, d % 5) << d;
        page->DailyItemClicked();
        now->Advance(SECONDS_PER_DAY);
    }
}

TEST_F(DailyBonusTest, TodaysBonusIsPaidOnceAcrossARestart) {
    Launch();
    const int32_t coins = Coins();
    page->DailyItemClicked();
    EXPECT_EQ(Coins(), coins + 100);
    Launch();
    EXPECT_EQ(Coins(), coins + 100) << "saved";
    EXPECT_FALSE(page->gameObject()->activeSelf());
    // Opened by hand to reach the button again: the refusal has to come from the saved state, not
    // from the page being hidden.
    page->gameObject()->SetActive(true);
    page->DailyItemClicked();
    EXPECT_EQ(Coins(), coins + 100) << "not twice";
}

}  // namespace
