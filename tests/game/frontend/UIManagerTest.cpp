/*
 * Checks which objects the screen manager shows, hides or leaves alone for each screen, and how
 * input mode, pop-ups, coins and race starts pass through it. Build wires the manager and its
 * pages under an inactive root and activates it last; tests that depend on the start-up page then
 * run one frame. ShowAll sets a known state and Now reads it back, which separates a page's own
 * changes from leftovers. Preferences and the profile outlive a test, so the fixture clears both
 * before and after.
 */
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/foundation/GameMessages.h"
#include "game/frontend/MorePanels.h"
#include "game/frontend/PopupsMan.h"
#include "game/progression/UIGaragePage.h"
#include "game/frontend/UIManager.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/SpinManager.h"
#include "game/race/GameCore.h"
#include "game/race/GameInitializer.h"
#include "game/race/InGameUIPage.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::GameObject;
using engine::PlayerPrefs;
using game::GameMode;
using game::UIManager;
using game::UIScreens;

// The screen manager with every page it switches: landing, world maps, garage, in-race display,
// race starter, spin wheel and the pop-up container with two pop-ups.
class UIManagerTest : public testsupport::HeadlessTest {
protected:
    // The preferences go first and the profile instance second, so a profile created later cannot
    // pick up an earlier test's values.
    UIManagerTest() {
        PlayerPrefs::DeleteAll();
        game::PlayerDataPersistant::ResetInstance();
    }
    ~UIManagerTest() override {
        PlayerPrefs::DeleteAll();
        game::PlayerDataPersistant::ResetInstance();
    }

    // Creates the scene and fills the fixture's pointers. The manager gets plain pointers to
    // objects it does not own.
    UIManager* Build() {
        GameObject* root = Make("UI");
        // Stays inactive until the last reference is set, so the manager first becomes active with
        // all its pages known.
        root->SetActive(false);
        ui = root->AddComponent<UIManager>();
        landing = Make("Landing", root);
        more = Make("MorePanels", root);
        garage = Make("Garage", root);
        spin = Make("Spin", root);
        GameObject* inGameObject = Make("InGame", root);
        inGame = inGameObject->AddComponent<game::InGameUIPage>();
        // The position in this list is the input mode: controls 0, 1 and 2 belong to modes 0, 1
        // and 2.
        for (int i = 0; i < 3; ++i) inGame->inputModeUI.push_back(Make("Controls" + std::to_string(i), inGameObject));
        GameObject* starterObject = Make("Starter", root);
        // Its own flag is off, so activating the root later does not show the starter.
        starterObject->SetActive(false);
        starter = starterObject->AddComponent<game::GameInitializer>();
        GameObject* popupObject = Make("Popups", root);
        popups = popupObject->AddComponent<game::PopupsMan>();
        // Positions matter: ShowPauseInGame opens entry 0 and ShowPurchaseScreen entry 1.
        for (int i = 0; i < 2; ++i) popups->popups.push_back(Make("Popup" + std::to_string(i), popupObject));
        // Sits beside the pop-ups but is not in their list, because it follows whether the pop-up
        // was opened from the race.
        pauseButtons = Make("PauseButtons", popupObject);
        popups->gamePauseBtns.push_back(pauseButtons);
        for (int i = 0; i < 3; ++i) {
            auto* heart = Make("Heart" + std::to_string(i), root)->AddComponent<engine::Image>();
            ui->lifes.push_back(heart);
        }
        // Made without a texture, since the tests compare only the sprite's address. The fixture
        // owns it and the manager borrows it.
        heartOn = engine::Sprite::Create(nullptr, engine::Rect(0, 0, 1, 1), {0.5f, 0.5f}, "on");
        ui->heartOn = heartOn.get();
        ui->landingPage = landing;
        ui->morePanels = more->AddComponent<game::MorePanels>();
        ui->garagePage = garage->AddComponent<game::UIGaragePage>();
        ui->spinUIMan = spin->AddComponent<game::SpinManager>();
        ui->inGamePage = inGame;
        ui->gameInitializer = starter;
        ui->popupsMan = popups;
        root->SetActive(true);
        return ui;
    }

    // The field order is a contract: Now and the expected rows below fill this struct by position,
    // so a field moved here must move there too.
    struct Shown {
        bool landing, more, garage, inGame, starter, spin, popups;
    };
    // Reads each object's own flag, so a hidden parent does not make its children count as hidden.
    Shown Now() const {
        return {landing->activeSelf(),       more->activeSelf(),   garage->activeSelf(),
                inGame->gameObject()->activeSelf(), starter->gameObject()->activeSelf(), spin->activeSelf(),
                popups->gameObject()->activeSelf()};
    }
    // Everything on makes a page's hiding visible, and the starter off makes its showing visible.
    // For the other objects a true afterwards means shown or left alone.
    void ShowAll() {
        for (GameObject* go : {landing, more, garage, spin, inGame->gameObject(), popups->gameObject()})
            go->SetActive(true);
        starter->gameObject()->SetActive(false);
    }

    UIManager* ui = nullptr;
    GameObject* landing = nullptr;
    GameObject* more = nullptr;
    GameObject* garage = nullptr;
    GameObject* spin = nullptr;
    GameObject* pauseButtons = nullptr;
    game::InGameUIPage* inGame = nullptr;
    game::GameInitializer* starter = nullptr;
    game::PopupsMan* popups = nullptr;
    std::unique_ptr<engine::Sprite> heartOn;
};

TEST_F(UIManagerTest, StoredInputModeIsReadClampedAndWrittenBack) {
    struct Case {
        bool stored;
        int value;
        int expected;
    };
    // With nothing stored the mode is 2. Values outside 0 to 2 go to the nearer end: -1 becomes 0,
    // while 3 and 9 become 2.
    const Case cases[] = {{false, 0, 2}, {true, -1, 0}, {true, 0, 0}, {true, 1, 1}, {true, 2, 2}, {true, 3, 2}, {true, 9, 2}};
    for (const Case& c : cases) {
        PlayerPrefs::DeleteAll();
        if (c.stored) PlayerPrefs::SetInt(UIManager::INPUT_MODE, c.value);
        // The stored mode is read as the manager becomes active, so each case needs a new one,
        // built after the preference is set.
        GameObject* go = Make("UI");
        go->SetActive(false);
        auto* manager = go->AddComponent<UIManager>();
        go->SetActive(true);
        EXPECT_EQ(manager->InputMode(), c.expected) << c.value;
        // The fallback -100 is no valid mode, so a match proves that the key was written, even in
        // the case that began without it.
        EXPECT_EQ(PlayerPrefs::GetInt(UIManager::INPUT_MODE, -100), c.expected) << c.value;
        // Setting the value is not enough: it must also have been saved by now.
        EXPECT_FALSE(PlayerPrefs::Store().HasUnsavedChanges()) << c.value;
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(UIManagerTest, InputModeShowsOnlyItsSteeringControls) {
    Build();
    for (int mode : {0, 1, 2, 5, -4}) {
        ui->SetInputMode(mode);
        // Worked out separately from the manager: 5 becomes 2 and -4 becomes 0.
        const int expected = mode < 0 ? 0 : (mode > 2 ? 2 : mode);
        EXPECT_EQ(ui->InputMode(), expected);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(inGame->inputModeUI[i]->activeSelf(), i == expected) << mode << " " << i;
        EXPECT_EQ(PlayerPrefs::GetInt(UIManager::INPUT_MODE), expected);
        EXPECT_FALSE(PlayerPrefs::Store().HasUnsavedChanges());
    }
}

TEST_F(UIManagerTest, StartAimsAtSixtyFramesAndShowsTheLanding) {
    // Moved away from 60 first, so the value read later must have been set by the manager.
    engine::Application::SetTargetFrameRate(-1);
    Build();
    // The manager opens its first page when it starts, which takes a frame.
    Frames(1);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(ui->currPage(), UIScreens::FirstLand);
    const Shown s = Now();
    EXPECT_TRUE(s.landing);
    EXPECT_FALSE(s.more);
    EXPECT_TRUE(s.garage);
    EXPECT_FALSE(s.inGame);
    EXPECT_FALSE(s.starter);
    EXPECT_FALSE(s.spin);
    EXPECT_FALSE(s.popups);
}

TEST_F(UIManagerTest, EachPageShowsAndHidesItsObjects) {
    Build();
    Frames(1);
    struct Case {
        UIScreens screen;
        Shown expected;
    };
    // From everything shown (and the starter off), each page changes only what it owns.
    const Case cases[] = {
        {UIScreens::FirstLand, {true, false, true, false, false, false, false}},
        {UIScreens::GarageScreen, {false, false, true, false, false, true, true}},
        {UIScreens::Init_Booster, {true, false, true, false, true, true, true}},
        {UIScreens::PlayModeScreen, {true, true, true, true, false, true, true}},
        {UIScreens::PopupScreen, {true, true, true, true, false, true, true}},
        {UIScreens::SpinUI, {false, false, false, false, false, true, true}},
    };
    // Example: from ShowAll, Init_Booster turns off the more panels and the race display and turns
    // on the starter, while the rest stays on.
    for (const Case& c : cases) {
        // Both overloads must lead to the same result, the one taking the enum and the one taking
        // a plain integer.
        for (bool asInteger : {false, true}) {
            // Repeated before every call, because the previous page left some objects hidden.
            ShowAll();
            if (asInteger) ui->ShowPage(static_cast<int>(c.screen));
            else ui->ShowPage(c.screen);
            const Shown s = Now();
            const int page = static_cast<int>(c.screen);
            EXPECT_EQ(ui->currPage(), c.screen);
            EXPECT_EQ(s.landing, c.expected.landing) << page;
            EXPECT_EQ(s.more, c.expected.more) << page;
            EXPECT_EQ(s.garage, c.expected.garage) << page;
            EXPECT_EQ(s.inGame, c.expected.inGame) << page;
            EXPECT_EQ(s.starter, c.expected.starter) << page;
            EXPECT_EQ(s.spin, c.expected.spin) << page;
            EXPECT_EQ(s.popups, c.expected.popups) << page;
        }
    }
}

TEST_F(UIManagerTest, PopupsShowOneAtATimeWithTheRaceButtonsOnlyFromTheRace) {
    Build();
    Frames(1);
    ui->ShowPauseInGame();
    EXPECT_EQ(ui->currPage(), UIScreens::PopupScreen);
    EXPECT_TRUE(popups->gameObject()->activeSelf());
    EXPECT_TRUE(popups->popups[0]->activeSelf());
    EXPECT_FALSE(popups->popups[1]->activeSelf());
    EXPECT_TRUE(pauseButtons->activeSelf());
    EXPECT_TRUE(popups->FromGamePlay());

    ui->ShowPurchaseScreen();
    EXPECT_FALSE(popups->popups[0]->activeSelf());
    EXPECT_TRUE(popups->popups[1]->activeSelf());
    EXPECT_FALSE(pauseButtons->activeSelf());
    EXPECT_FALSE(popups->FromGamePlay());

    // The same pop-up as the pause, now without the race flag: the buttons stay hidden, so they
    // depend on the flag and not on the pop-up's number.
    ui->ShowPopup(0, false);
    EXPECT_TRUE(popups->popups[0]->activeSelf());
    EXPECT_FALSE(pauseButtons->activeSelf());
}

TEST_F(UIManagerTest, CoinCountersShowTheProfileCoinsWithSeparators) {
    Build();
    // Two counters, so that an update reaching only the first would fail.
    for (int i = 0; i < 2; ++i) ui->coinCountText.push_back(Make("Coins" + std::to_string(i))->AddComponent<engine::Text>());
    game::PlayerDataPersistant::Instance().SetCoins(12345);
    ui->UpdateCoinsCount();
    for (const auto& text : ui->coinCountText) EXPECT_EQ(text->text(), "12,345");
}

TEST_F(UIManagerTest, ChoosingAModeStartsTheRaceWithFullHearts) {
    GameObject* coreObject = Make("Core");
    auto* core = coreObject->AddComponent<game::GameCore>();
    Build();
    Frames(1);
    // Takes the mode as an integer. One call has to set the core's mode, open the starter and
    // leave full hearts.
    ui->SetTrafficDirection(static_cast<int>(GameMode::TimeTrial));
    EXPECT_EQ(core->gameMode, GameMode::TimeTrial);
    EXPECT_EQ(ui->currPage(), UIScreens::Init_Booster);
    EXPECT_TRUE(starter->gameObject()->activeSelf());
    for (const auto& heart : ui->lifes) EXPECT_EQ(heart->sprite.Get(), heartOn.get());

    // Switched off by hand, so the check below proves that choosing a world opens the starter by
    // itself.
    starter->gameObject()->SetActive(false);
    ui->SetGameWorld(3);
    EXPECT_EQ(core->CurrentWorld(), 3);
    EXPECT_EQ(ui->currPage(), UIScreens::Init_Booster);
    EXPECT_TRUE(starter->gameObject()->activeSelf());
}

TEST_F(UIManagerTest, LeavingAndRestartingARaceSwitchPages) {
    Build();
    Frames(1);
    ui->QuitFromGame();  // no race loaded: only the page changes
    EXPECT_EQ(ui->currPage(), UIScreens::GarageScreen);
    EXPECT_FALSE(landing->activeSelf());
    EXPECT_TRUE(garage->activeSelf());

    ui->RestartFromGame();
    EXPECT_EQ(ui->currPage(), UIScreens::Init_Booster);
    EXPECT_TRUE(starter->gameObject()->activeSelf());

    // Puts both flags opposite to the expected result, so the change must come from the call. No
    // match screen is wired in this fixture, so this covers only the page switch.
    inGame->gameObject()->SetActive(true);
    garage->SetActive(false);
    ui->ShowGameOverMulti();
    EXPECT_TRUE(garage->activeSelf());
    EXPECT_FALSE(inGame->gameObject()->activeSelf());
}

TEST_F(UIManagerTest, CheckpointIsLoggedWithoutARace) {
    Build();
    // This test creates no GameCore, so the handler has to cope without one and still write its
    // line.
    ui->OnCheckpointEnter();
    EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "Checkpoint Entered"));
}

TEST_F(UIManagerTest, ButtonsReachThePagesByMessage) {
    Build();
    Frames(1);
    // The page number travels as an integer argument, while the purchase message below carries
    // none. Both must act like the direct calls.
    ui->gameObject()->SendMessage(game::msg::ShowPage, engine::MessageArg(static_cast<int>(UIScreens::SpinUI)));
    EXPECT_EQ(ui->currPage(), UIScreens::SpinUI);
    EXPECT_TRUE(spin->activeSelf());
    ui->gameObject()->SendMessage(game::msg::ShowPurchaseScreen);
    EXPECT_TRUE(popups->popups[1]->activeSelf());
}

}  // namespace
