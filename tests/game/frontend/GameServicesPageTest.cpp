/*
 * Checks the text a services page shows for achievements and score boards, using in-memory
 * services and a fixed clock. A test builds a closed page, reports progress or scores, advances
 * the clock so later reports get later dates, then opens the page and reads its text components.
 * The clock and the services are installed globally, so the fixture takes both out again when a
 * test ends.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/services/GameServices.h"
#include "engine/services/LocalGameServices.h"
#include "engine/ui/Text.h"
#include "game/frontend/GameServicesPage.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::GameObject;
using engine::GameServices;
using engine::LocalGameServices;
using engine::Text;
using game::GameServicesPage;

constexpr int64_t NOV_14_2023 = 1700000000;  // 22:13:20 UTC
constexpr int64_t DAY = 86400;

// Local services on a fixed clock, signed in as "Ana", and a closed page of either kind.
class GameServicesPageTest : public testsupport::HeadlessTest {
protected:
    // The clock is installed before the services are opened and signed in, so the setup already
    // runs on fixed time.
    GameServicesPageTest() : _clock(std::make_shared<engine::FixedDateTimeProvider>(NOV_14_2023)) {
        engine::DateTimeProvider::Install(_clock);
        services = LocalGameServices::OpenInMemory("Ana");
        services->SignIn();
        GameServices::Install(services.get());
    }
    // Install() was given a raw pointer while the fixture owns the services, so the global entry
    // is cleared here, before the members are destroyed.
    ~GameServicesPageTest() override {
        GameServices::Install(nullptr);
        engine::DateTimeProvider::Install(nullptr);
    }

    // The object is switched off before the component is added, so the kind and the texts are in
    // place before Open() shows the page. The texts also go into texts_, which TextOf() indexes;
    // it is not cleared, so after a second call in one test index 0 would still mean the first
    // page.
    GameServicesPage* Page(GameServicesPage::Kind kind, int texts) {
        GameObject* go = Make("Page");
        go->SetActive(false);
        page = go->AddComponent<GameServicesPage>();
        page->kind = kind;
        page->statusText = status = Make("Status", go)->AddComponent<Text>();
        for (int i = 0; i < texts; ++i) {
            texts_.push_back(Make("Text" + std::to_string(i), go)->AddComponent<Text>());
            (kind == GameServicesPage::Kind::Achievements ? page->rows : page->boardTexts).push_back(texts_.back());
        }
        return page;
    }
    void Open() { page->gameObject()->SetActive(true); }
    std::string TextOf(size_t i) const { return texts_[i]->text(); }

    std::shared_ptr<engine::FixedDateTimeProvider> _clock;
    std::unique_ptr<LocalGameServices> services;
    GameServicesPage* page = nullptr;
    Text* status = nullptr;
    std::vector<Text*> texts_;
};

TEST_F(GameServicesPageTest, AchievementsShowTheirProgressOrTheDayTheyWereUnlocked) {
    Page(GameServicesPage::Kind::Achievements, 4);
    page->achievementIds = {"wrong_lane_30_seconds", "time_trial_5000_meters", "bet_race_high_roller"};
    page->achievementTitles = {"Wrong Way", "Long Haul", "High Roller"};
    services->ReportProgress("time_trial_5000_meters", 40.0);
    // The day passes between the two reports, so the unlock is dated the 15th and not the 14th.
    _clock->Advance(DAY);
    services->ReportProgress("bet_race_high_roller", 100.0);
    Open();
    EXPECT_EQ(TextOf(0), "Wrong Way   0%");
    EXPECT_EQ(TextOf(1), "Long Haul   40%");
    EXPECT_EQ(TextOf(2), "High Roller   Unlocked 2023-11-15");
    EXPECT_EQ(TextOf(3), "");  // a row with no achievement stays empty
    EXPECT_EQ(status->text(), "Signed in as Ana");

    // Filled again each time it opens.
    page->gameObject()->SetActive(false);
    services->ReportProgress("wrong_lane_30_seconds", 75.0);
    Open();
    EXPECT_EQ(TextOf(0), "Wrong Way   75%");
    page->gameObject()->SetActive(false);
    services->SignOut();
    Open();
    EXPECT_EQ(status->text(), "Not signed in");
}

TEST_F(GameServicesPageTest, EachBoardListsItsScoresNewestFirstWithTheirDates) {
    Page(GameServicesPage::Kind::Leaderboards, 3);
    services->ReportScore("best_score_single", 9000);
    _clock->Advance(DAY);
    services->ReportScore("best_score_single", 120);
    _clock->Advance(DAY);
    services->ReportScore("best_score_single", 45678);
    services->ReportScore("best_score_time_trial", 2500);
    Open();
    // Numbers are right-aligned to ten characters: 120 gets seven spaces and 45,678 gets four. The
    // order follows the date, so 120 stands between two much higher scores.
    EXPECT_EQ(TextOf(0), "    45,678   2023-11-16\n       120   2023-11-15\n     9,000   2023-11-14");
    EXPECT_EQ(TextOf(1), "No scores yet");
    EXPECT_EQ(TextOf(2), "     2,500   2023-11-16");
}

TEST_F(GameServicesPageTest, ABoardShowsOnlyItsBestScoresEvenWhenOlderOnesAreLower) {
    for (int i = 1; i <= GameServicesPage::SCORES_PER_BOARD + 2; ++i) {
        services->ReportScore("best_score_double", i * 100);
        _clock->Advance(DAY);
    }
    const std::string lines = GameServicesPage::BoardLines("best_score_double", GameServicesPage::SCORES_PER_BOARD);
    // The lines are joined by newlines with none at the end, hence the one added.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n') + 1, GameServicesPage::SCORES_PER_BOARD);
    EXPECT_EQ(lines.find("       100 "), std::string::npos);
    EXPECT_EQ(lines.find("       200 "), std::string::npos);
    // A backward search from position 0 can match only at the very start, so this checks the first
    // line. 1,000 is the tenth report, made nine days after the 14th, hence the 23rd. This fits a
    // board of eight scores and must change if that size does.
    EXPECT_EQ(lines.rfind("     1,000   2023-11-23", 0), 0u) << lines;
}

}  // namespace
