// The bet map and the match screen on a small scene: two bet cards, both player panels, the
// search and the front end's panels, with a profile in memory.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/MorePanels.h"
#include "game/frontend/UIManager.h"
#include "game/multi/MapPageMult.h"
#include "game/multi/MultiModeUI.h"
#include "game/multi/SearchPlayer.h"
#include "game/multi/UIPlayerInfoMul.h"
#include "game/multi/UIWorldItemMul.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/Configurations.h"
#include "game/race/GameCore.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::GameObject;
using engine::Text;
using game::MultiModeUI;
using game::UIPlayerInfoMul;

// The constructor leaves each test on the bet map with 1000 coins. From there a card press stores
// the bet's index in the static multGameMode and opens the match screen, the match button starts
// the search, and its end takes the stake and counts up the pot before the race starts.
// ShowGameOverMulti brings the same screen back with the result. The coins and multGameMode are
// shared state, so both are reset for each test.
class MatchScreenTest : public testsupport::HeadlessTest {
protected:
    MatchScreenTest() : _store(engine::PreferenceStore::OpenInMemory()) {
        engine::PlayerPrefs::SetStore(_store.get());
        game::PlayerDataPersistant::ResetInstance();
        // A static member outlives the screen, so a bet chosen by an earlier test would still be
        // selected.
        MultiModeUI::multGameMode = 0;
        auto& config = game::Configurations::Instance();
        // Two bets for three cards, which leaves the last card without one. The worlds run against
        // the bet order: bet 0 races in world 2 and bet 1 in world 1, so a bet index used as a
        // world would show.
        config.bets = {Bet("Rookie", 100, 1000, 2), Bet("Pro", 500, 3000, 1)};
        config.WorldAt(1).worldName = "Coast";
        // The region given here is what the player's panel shows as the country.
        engine::DateTimeProvider::Install(std::make_shared<engine::FixedDateTimeProvider>(0, 0, "Canada"));

        core = Make("Core")->AddComponent<game::GameCore>();
        GameObject* uiObject = Make("UI");
        // Inactive until everything below is wired.
        uiObject->SetActive(false);
        ui = uiObject->AddComponent<game::UIManager>();

        GameObject* panelsObject = Make("MorePanels", uiObject);
        // Has its own flag off as well, so it stays hidden when the UI object is activated and
        // opens only on request.
        panelsObject->SetActive(false);
        panels = panelsObject->AddComponent<game::MorePanels>();
        ui->morePanels = panels;
        GameObject* single = Make("SingleMap", panelsObject);
        GameObject* modes = Make("ModeScreen", panelsObject);
        GameObject* mapObject = Make("BetMap", panelsObject);
        mapObject->SetActive(false);
        for (int i = 0; i < 3; ++i) cards[i] = MakeCard("Card" + std::to_string(i), mapObject);
        notice = Make("NotEnoughCoins", mapObject);
        map = mapObject->AddComponent<game::MapPageMult>();
        map->notEnoughCoins = notice;
        panels->screens = {single, modes, mapObject};

        GameObject* matchObject = Make("Match", uiObject);
        matchObject->SetActive(false);
        me = MakePanel("Player1", matchObject);
        rival = MakePanel("Player2", matchObject);
        chooseScreen = Make("ChooseScreen", matchObject);
        backBtn = Make("Back", matchObject);
        vsIcon = Make("Vs", matchObject);
        GameObject* searchObject = Make("Search", matchObject);
        // Off until the match button is pressed; the tests read this flag to see whether the
        // search is showing.
        searchObject->SetActive(false);
        search = searchObject->AddComponent<game::SearchPlayer>();
        match = matchObject->AddComponent<MultiModeUI>();
        match->player1 = me;
        match->player2 = rival;
        match->chooseScreen = chooseScreen;
        match->backBtn = backBtn;
        match->vsIcon = vsIcon;
        match->searchScreen = search;
        match->betCostText = Make("Pot", matchObject)->AddComponent<Text>();
        // Two names only, so a random pick can be checked against both.
        match->randomPlayerName = {"Turbo", "Apex"};
        // Order matters: the loser's background comes first and the winner's second.
        match->bgWinLooseInfo = {&loserBg, &winnerBg};
        panels->multiModeCanvas = match;

        uiObject->SetActive(true);
        // This frame must come before MultiMap: the landing page hides the more panels, so a map
        // opened earlier would be closed again.
        Frames(1);  // the screen manager starts, opening its landing page
        game::PlayerDataPersistant::Instance().SetCoins(1000);
        panels->MultiMap();  // the bet map fills its cards when it first shows
    }
    // The profile is dropped while its store is still attached, and the store is detached before
    // the members are destroyed. The reload discards the bets and the world name set by the
    // constructor.
    ~MatchScreenTest() override {
        engine::DateTimeProvider::Install(nullptr);
        game::Configurations::Reload();
        game::PlayerDataPersistant::ResetInstance();
        engine::PlayerPrefs::SetStore(nullptr);
        MultiModeUI::multGameMode = 0;
    }

    static game::Configurations::WorldBetInfo Bet(const char* title, int32_t price, int32_t distance, int32_t world) {
        game::Configurations::WorldBetInfo bet;
        bet.title = title;
        bet.betPrice = price;
        bet.distance = distance;
        // Derived so that the online count differs from the price: 100 gives 10 and 500 gives 50.
        bet.playerCount = price / 10;
        bet.worldId = world;
        return bet;
    }
    Text* AddText(const std::string& name, GameObject* parent) { return Make(name, parent)->AddComponent<Text>(); }
    game::UIWorldItemMul* MakeCard(const std::string& name, GameObject* parent) {
        GameObject* card = Make(name, parent);
        auto* item = card->AddComponent<game::UIWorldItemMul>();
        item->worldTitle = AddText("Title", card);
        item->targetText = AddText("Target", card);
        item->priceText = AddText("Price", card);
        item->winnerPrizeText = AddText("Prize", card);
        item->onlinePlayersText = AddText("Online", card);
        return item;
    }
    // Both players use the same kind of panel, so a result can be checked on the two sides with
    // the same fields.
    UIPlayerInfoMul* MakePanel(const std::string& name, GameObject* parent) {
        GameObject* object = Make(name, parent);
        auto* panel = object->AddComponent<UIPlayerInfoMul>();
        panel->pNameText = AddText("Name", object);
        panel->pCountryText = AddText("Country", object);
        panel->pLevelText = AddText("Level", object);
        panel->worldText = AddText("World", object);
        panel->multiTimeText = AddText("Time", object);
        panel->playerImg = Make("Avatar", object)->AddComponent<engine::Image>();
        panel->winnerScreen = Make("Background", object)->AddComponent<engine::Image>();
        panel->winnderObj = Make("Badge", object);
        return panel;
    }

    int32_t Coins() const { return game::PlayerDataPersistant::Instance().Coins(); }
    // Looks at the parents too: the match screen's own flag says nothing if the UI above it is
    // hidden.
    bool MatchShown() const { return match->gameObject()->activeInHierarchy(); }
    // The bet's card pressed, the match button pressed and the search run out.
    void FindOpponent(int bet) {
        map->BtnClickedPlayBuy(bet);
        // A failed ASSERT leaves only this helper, so a caller that must stop as well wraps the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(MatchShown());
        match->OnClickMatchRandom();
        ASSERT_TRUE(match->Searching());
        // The delay is random, so the frame count is worked out from it at 60 frames a second. A
        // delay of 2.0 gives 120 frames, and 2 more carry it past the end.
        Frames(static_cast<int>(match->searh_delay * 60.0f) + 2);
        ASSERT_FALSE(match->Searching());
    }
    // The race is over with these times; the front end shows the results.
    void Finish(float playerSeconds, float rivalSeconds) {
        // Both times must be in place before the results show, because showing them decides the
        // winner and pays.
        me->SettimeReached(playerSeconds);
        rival->SettimeReached(rivalSeconds);
        ui->ShowGameOverMulti();
    }

    std::unique_ptr<engine::PreferenceStore> _store;
    // The two sprites stay empty: the tests tell them apart by address.
    engine::Sprite loserBg;
    engine::Sprite winnerBg;
    game::GameCore* core = nullptr;
    game::UIManager* ui = nullptr;
    game::MorePanels* panels = nullptr;
    game::MapPageMult* map = nullptr;
    game::UIWorldItemMul* cards[3] = {};
    GameObject* notice = nullptr;
    MultiModeUI* match = nullptr;
    UIPlayerInfoMul* me = nullptr;
    UIPlayerInfoMul* rival = nullptr;
    GameObject* chooseScreen = nullptr;
    GameObject* backBtn = nullptr;
    GameObject* vsIcon = nullptr;
    game::SearchPlayer* search = nullptr;
};

TEST_F(MatchScreenTest, EachCardShowsItsBetAndACardWithoutABetIsHidden) {
    struct Case {
        int card;
        const char* title;
        const char* target;
        const char* price;
        const char* prize;
        const char* online;
    };
    // The prize is twice the price: 500 gives 1,000, with a separator that the target distance
    // does not have.
    const Case cases[] = {{0, "Rookie", "1000 M", "100", "200", "10"}, {1, "Pro", "3000 M", "500", "1,000", "50"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        game::UIWorldItemMul* card = cards[c.card];
        EXPECT_EQ(card->Id(), c.card);
        EXPECT_EQ(card->worldTitle->text(), c.title);
        EXPECT_EQ(card->targetText->text(), c.target);
        EXPECT_EQ(card->priceText->text(), c.price);
        EXPECT_EQ(card->winnerPrizeText->text(), c.prize);
        EXPECT_EQ(card->onlinePlayersText->text(), c.online);
        EXPECT_TRUE(card->gameObject()->activeSelf());
    }
    // Card 2 has no third bet to show.
    EXPECT_FALSE(cards[2]->gameObject()->activeSelf());
}

TEST_F(MatchScreenTest, AnUnaffordableBetShowsTheNoticeAndKeepsTheSelectedBet) {
    struct Case {
        int32_t coins;
        int bet;
        bool opens;
    };
    // Bet 1 stakes 500.
    for (const Case c : {Case{499, 1, false}, Case{500, 1, true}, Case{99, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins, bet " + std::to_string(c.bet));
        // Goes back to the map, since the case with 500 coins ended on the match screen.
        panels->MultiMap();
        // 7 is no bet's index, so finding it afterwards proves that a refused press left the
        // selection alone.
        MultiModeUI::multGameMode = 7;
        game::PlayerDataPersistant::Instance().SetCoins(c.coins);
        map->BtnClickedPlayBuy(c.bet);
        EXPECT_EQ(MatchShown(), c.opens);
        // Exactly one of the two appears. 499 coins fall short of 500 by one, while 500 are just
        // enough, so the comparison includes equality.
        EXPECT_EQ(notice->activeSelf(), !c.opens);
        EXPECT_EQ(MultiModeUI::multGameMode, c.opens ? c.bet : 7);
        EXPECT_EQ(Coins(), c.coins) << "the map takes nothing";
    }
}

TEST_F(MatchScreenTest, TheFreshScreenWaitsForTheMatchButtonWithThePlayersDetails) {
    map->BtnClickedPlayBuy(1);
    ASSERT_TRUE(MatchShown());
    EXPECT_FALSE(match->gameOverMulti);
    EXPECT_TRUE(chooseScreen->activeSelf());
    EXPECT_FALSE(rival->gameObject()->activeSelf());
    EXPECT_TRUE(backBtn->activeSelf());
    EXPECT_FALSE(vsIcon->activeSelf());
    // The panel's texts are read only after the screen has had a frame to fill them.
    Frames(1);
    EXPECT_EQ(me->pCountryText->text(), "Canada") << "the desktop's region";
    // Bet 1 races in world 1, the one named in the constructor.
    EXPECT_EQ(me->worldText->text(), "Coast");
    EXPECT_EQ(me->pLevelText->text(), "1");
    // The range of the random delay, in seconds. Other tests rely on both ends when they count
    // frames.
    EXPECT_GE(match->searh_delay, 2.0f);
    EXPECT_LE(match->searh_delay, 4.0f);
    EXPECT_EQ(match->betCostText->text(), "");
}

TEST_F(MatchScreenTest, LeavingDuringTheSearchTakesNoCoinsAndStartsNoRace) {
    map->BtnClickedPlayBuy(0);
    match->OnClickMatchRandom();
    EXPECT_FALSE(chooseScreen->activeSelf());
    EXPECT_TRUE(search->gameObject()->activeSelf());
    // One second, less than the shortest delay, so the search is still running when the player
    // leaves.
    Frames(60);  // the search lasts two seconds at least
    match->OnClickBack();
    EXPECT_FALSE(MatchShown());
    EXPECT_TRUE(map->gameObject()->activeInHierarchy()) << "back on the bet map";
    // Six seconds, longer than the longest delay of four. A search that went on after leaving
    // would have ended by now and taken the 100 coins.
    Frames(6 * 60);
    EXPECT_EQ(Coins(), 1000);
    EXPECT_FALSE(rival->gameObject()->activeSelf());
    // Single is the mode the core had before, and a match would have changed it to Multi.
    EXPECT_EQ(core->gameMode, game::GameMode::Single) << "no race was started";
}

TEST_F(MatchScreenTest, TheOpponentShowsThenTheStakeIsTakenAndThePotCountsUpBeforeTheRace) {
    map->BtnClickedPlayBuy(1);
    match->OnClickMatchRandom();
    // Stops 6 frames, a tenth of a second, before the end of the search. The 8 frames after it go
    // just past the end, so the payment is pinned to that moment.
    Frames(static_cast<int>(match->searh_delay * 60.0f) - 6);
    EXPECT_EQ(Coins(), 1000) << "nothing is taken while searching";
    Frames(8);
    // 1000 less the stake of 500, taken as the opponent appears and before the race starts.
    EXPECT_EQ(Coins(), 500);
    EXPECT_TRUE(rival->gameObject()->activeSelf());
    EXPECT_FALSE(search->gameObject()->activeSelf());
    EXPECT_FALSE(backBtn->activeSelf());
    EXPECT_TRUE(vsIcon->activeSelf());
    const std::string name = rival->pNameText->text();
    EXPECT_TRUE(name == "Turbo" || name == "Apex") << name;
    bool listed = false;
    // The country is random, so the test asks only that it comes from the screen's own list.
    for (const std::string& country : match->randomCountryName) listed = listed || country == rival->pCountryText->text();
    EXPECT_TRUE(listed) << rival->pCountryText->text();
    // Throws if the text is not a number, which fails the test too.
    const int level = std::stoi(rival->pLevelText->text());
    EXPECT_GE(level, 1);
    EXPECT_LE(level, 99);
    EXPECT_EQ(rival->worldText->text(), "Coast");

    // A little over one second, enough for the pot to finish counting and the race to start.
    Frames(62);
    // Unlike the prize on the card, the pot is written without a separator.
    EXPECT_EQ(match->betCostText->text(), "1000") << "the pot is twice the stake";
    EXPECT_EQ(core->gameMode, game::GameMode::Multi) << "the race started";
    EXPECT_EQ(core->CurrentWorld(), 1) << "in the bet's world";
    EXPECT_FALSE(MatchShown());
}

TEST_F(MatchScreenTest, TheCountriesAreTheTwentyOfTheListSpeltRight) {
    const std::vector<std::string> expected = {"China",  "Denmark",  "Netherlands", "Yugoslavia",   "Britain",
                                               "United States", "India", "Iran", "Russia", "Iraq", "Pakistan",
                                               "Saudi Arabia", "UAE", "Turkey", "Cambodia", "Maldives", "Morocco",
                                               "Canada", "Israel", "North Korea"};
    // Compares order as well as spelling. The fixture never fills this list, so these are the
    // component's own defaults.
    EXPECT_EQ(match->randomCountryName, expected);
}

TEST_F(MatchScreenTest, AnUnknownRegionShowsADash) {
    // Installed before the new screen exists, because the region is read when that screen starts.
    engine::DateTimeProvider::Install(std::make_shared<engine::FixedDateTimeProvider>(0, 0, ""));
    GameObject* other = Make("Other");
    other->SetActive(false);
    // Only player1 is set on this screen, so its first frame must also work with the other
    // references left empty.
    auto* screen = other->AddComponent<MultiModeUI>();
    screen->player1 = MakePanel("Mine", other);
    other->SetActive(true);
    Frames(1);
    EXPECT_EQ(screen->player1->pCountryText->text(), "\u2014");
}

TEST_F(MatchScreenTest, TheFasterTimeWinsATieGoesToThePlayerAndOnlyAWinIsPaidOnce) {
    struct Case {
        const char* name;
        float player;
        float rival;
        bool won;
        int32_t coins;  // after the race: 1000 - 100 stake, + 200 pot when won
    };
    const Case cases[] = {
        {"tie", 30.0f, 30.0f, true, 1100},
        {"faster", 25.0f, 30.0f, true, 1100},
        {"slower", 30.0f, 29.9f, false, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from 1000 coins and the bet map, so no result carries over into
        // the next.
        game::PlayerDataPersistant::Instance().SetCoins(1000);
        panels->MultiMap();
        ASSERT_NO_FATAL_FAILURE(FindOpponent(0));
        // Lets the pot count up and the race start, which hides the match screen. The check after
        // Finish then proves that it came back.
        Frames(62);
        ASSERT_EQ(Coins(), 900);
        Finish(c.player, c.rival);
        ASSERT_TRUE(MatchShown());
        EXPECT_TRUE(match->gameOverMulti);
        EXPECT_EQ(match->PlayerWon(), c.won);
        EXPECT_EQ(Coins(), c.coins);
        EXPECT_EQ(me->winnderObj->activeSelf(), c.won);
        // The badges are opposites, also in a tie, so there is one winner in each case.
        EXPECT_EQ(rival->winnderObj->activeSelf(), !c.won);
        EXPECT_EQ(me->winnerScreen->sprite.Get(), c.won ? &winnerBg : &loserBg);
        EXPECT_EQ(rival->winnerScreen->sprite.Get(), c.won ? &loserBg : &winnerBg);
        EXPECT_FALSE(chooseScreen->activeSelf());
        EXPECT_TRUE(backBtn->activeSelf());
        Frames(62);
        // Reaches 0 after a loss as well, not only when the pot is paid out.
        EXPECT_EQ(match->betCostText->text(), "0") << "the pot counts down";

        // Shown again (the screen hidden and back): the race is not paid twice.
        match->gameObject()->SetActive(false);
        match->gameObject()->SetActive(true);
        // Holds for wins and losses: 1100 must not become 1300, and 900 stays 900.
        EXPECT_EQ(Coins(), c.coins);
        // Leaves the result through the back button, so the next case opens the screen afresh for
        // a new match.
        match->OnClickBack();
    }
}

}  // namespace
