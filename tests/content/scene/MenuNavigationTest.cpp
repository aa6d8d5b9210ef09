// The menus worked from the keyboard on the real scene: the arrows move a focus over the shown
// screen's buttons, Enter presses, Escape goes back; in a race the keys drive, Escape pauses, and
// losing the window's focus opens the pause pop-up.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputFeed.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiNavigator.h"
#include "engine/ui/UiTestDriver.h"
#include "game/frontend/PopupsMan.h"
#include "game/frontend/UIManager.h"
#include "tests/content/scene/GameSceneFixture.h"

namespace {

using engine::InputFeed;
using engine::KeyCode;
using engine::UiTestDriver;
using namespace scenetest;

// Adds a real input system to the game scene's runtime, so that keys fed through InputFeed take
// the same road as a player's.
class MenuNavigationTest : public GameSceneFixture {
protected:
    MenuNavigationTest() : _input(std::make_unique<engine::InputSystem>()) { runtime().AddSystem(_input.get()); }
    // The runtime holds a bare pointer to the system, so it is taken out here, before _input is
    // destroyed and while the base fixture is still alive.
    ~MenuNavigationTest() override { runtime().RemoveSystem(_input.get()); }

    // One full key stroke. The key is down for one frame so that the frame sees it, and it is
    // released before returning, so that two calls with the same key are two presses and not one
    // long hold. The two frames after it let the screen react before the test looks.
    void Key(KeyCode key) {
        InputFeed::KeyDown(key);
        Frames(1);
        InputFeed::KeyUp(key);
        Frames(2);
    }
    static engine::UiNavigator* Nav() { return engine::UiNavigator::current(); }
    // Gives "nothing" both when there is no navigator and when it has no focus, so tests that go
    // on to use Nav() directly check the pointer themselves.
    static std::string Focused() {
        const engine::GameObject* go = Nav() ? Nav()->focused() : nullptr;
        return go ? go->name() : "nothing";
    }

private:
    std::unique_ptr<engine::InputSystem> _input;
};

TEST_F(MenuNavigationTest, ArrowsMoveTheFocusToTheNearestButtonThatWay) {
    ASSERT_NE(Nav(), nullptr);
    EXPECT_EQ(Focused(), "nothing") << "no focus until a key is used";
    Key(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "PlayButton") << "the first key shows the focus on the topmost button";
    engine::Rect frame;
    EXPECT_TRUE(Nav()->FocusRect(frame));
    EXPECT_EQ(UiTestDriver::Find<engine::Selectable>(Path(LANDING, "PlayButton"))->currentSelectionState(),
              engine::SelectionState::Highlighted);
    struct Step {
        KeyCode key;
        const char* expected;
    };
    // One continuous walk that starts on PlayButton: each step sets out from where the one before
    // ended, so adding, dropping or swapping a step changes what the later ones must expect. The
    // way back need not mirror the way there: Down from PlayButton lands on AchievementsButton,
    // yet Up from OptionsButton also leads to PlayButton.
    const Step steps[] = {
        {KeyCode::DownArrow, "AchievementsButton"}, {KeyCode::RightArrow, "LeaderboardButton"},
        {KeyCode::RightArrow, "LeaderboardButton"},  // nothing further right: it stays
        {KeyCode::DownArrow, "PrivacyButton"},      {KeyCode::LeftArrow, "MoreGamesButton"},
        {KeyCode::DownArrow, "ExitButton"},         {KeyCode::UpArrow, "MoreGamesButton"},
        {KeyCode::UpArrow, "AchievementsButton"},   {KeyCode::LeftArrow, "OptionsButton"},
        {KeyCode::UpArrow, "PlayButton"},
    };
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(Focused(), s.expected) << "after " << static_cast<int>(s.key);
    }
    NoErrorsLogged();
}

TEST_F(MenuNavigationTest, EnterPressesTheFocusedButtonAndTheFocusFollowsIntoTheNewScreen) {
    // The first key only brings up the focus, on PlayButton, and does not move it; Return then
    // presses that button and opens the garage.
    Key(KeyCode::DownArrow);
    Key(KeyCode::Return);
    EXPECT_FALSE(Shown(LANDING));
    EXPECT_TRUE(Shown(GARAGE));
    EXPECT_NE(Focused(), "nothing");
    EXPECT_TRUE(UiTestDriver::Find(Path(GARAGE, "GarageUI"))->activeInHierarchy());
    const engine::GameObject* focused = Nav()->focused();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(focused->activeInHierarchy()) << "the focus is on the garage now: " << focused->name();
    NoErrorsLogged();
}

TEST_F(MenuNavigationTest, EscapeGoesBackToThePreviousScreen) {
    struct Case {
        const char* name;
        std::vector<std::string> presses;  // by the mouse, to reach the screen
        std::string shownAfterBack;
        // Checked twice: it must be shown before Escape, which proves that the presses reached the
        // screen, and hidden afterwards.
        std::string hiddenAfterBack;
    };
    const Case cases[] = {
        {"garage to landing", {Path(LANDING, "PlayButton")}, std::string(LANDING), std::string(GARAGE) + "/GarageUI"},
        {"map to garage",
         {Path(LANDING, "PlayButton"), Path(GARAGE, "GarageUI/NextButton")},
         std::string(GARAGE) + "/GarageUI",
         "Canvas/MorePanels/SingleMap"},
        {"mode screen to map",
         {Path(LANDING, "PlayButton"), Path(GARAGE, "GarageUI/NextButton"), "Canvas/MorePanels/SingleMap/Tiles/Tile0"},
         "Canvas/MorePanels/SingleMap",
         "Canvas/MorePanels/ModeScreen"},
        {"options to landing", {Path(LANDING, "OptionsButton")}, std::string(LANDING), std::string(POPUPS)},
        {"achievements to landing", {Path(LANDING, "AchievementsButton")}, std::string(LANDING), "Canvas/AchievementsPage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts each case back on the landing screen, where its presses begin, whatever the case
        // before left open.
        game::UIManager::Instance()->ShowPage(game::UIScreens::FirstLand);
        Frames(2);
        for (const std::string& p : c.presses) {
            // A fatal failure inside Press leaves only Press; the wrapper ends the test too, so
            // that Escape is not tried on the wrong screen.
            ASSERT_NO_FATAL_FAILURE(Press(p));
            Frames(3);
        }
        ASSERT_TRUE(Shown(c.hiddenAfterBack)) << "the screen was reached";
        Key(KeyCode::Escape);
        EXPECT_TRUE(Shown(c.shownAfterBack));
        EXPECT_FALSE(Shown(c.hiddenAfterBack));
    }
    // The landing is the first screen: Escape leaves it alone rather than quitting.
    Key(KeyCode::Escape);
    EXPECT_TRUE(Shown(LANDING));
    EXPECT_FALSE(engine::Application::QuitRequested());
    NoErrorsLogged();
}

TEST_F(MenuNavigationTest, AnOpenListIsWalkedByKeysAndEscapeClosesOnlyTheList) {
    ASSERT_NO_FATAL_FAILURE(Press(Path(LANDING, "OptionsButton")));
    Frames(2);
    auto* quality = UiTestDriver::Find<engine::Dropdown>(Path(OPTIONS, "QualityDropdown"));
    ASSERT_NE(quality, nullptr);
    // A known starting row: the list then opens with its focus on row 0, and the value 2 checked
    // later can only come from the keys.
    quality->SetValueWithoutNotify(0);
    Nav()->SetFocus(quality->gameObject());
    Key(KeyCode::Return);
    ASSERT_TRUE(quality->IsExpanded());
    EXPECT_EQ(Nav()->focusedRow(), 0);
    // From row 0 the three presses go to 1, to 2 and then nowhere, as the list has three rows.
    Key(KeyCode::DownArrow);
    Key(KeyCode::DownArrow);
    Key(KeyCode::DownArrow);  // past the last row it stays there
    EXPECT_EQ(Nav()->focusedRow(), 2);
    Key(KeyCode::Return);
    EXPECT_FALSE(quality->IsExpanded());
    EXPECT_EQ(quality->value(), 2);
    EXPECT_EQ(game::PopupsMan::QualityLevel(), 2) << "the choice reached the options";

    // The focus is still on the dropdown after the choice, so Return opens it again without a new
    // SetFocus.
    Key(KeyCode::Return);
    ASSERT_TRUE(quality->IsExpanded());
    Key(KeyCode::Escape);
    EXPECT_FALSE(quality->IsExpanded());
    EXPECT_TRUE(Shown(OPTIONS)) << "Escape closed the list, not the pop-up";
    // With the list closed, the same key now reaches the pop-up: each Escape takes away one layer.
    Key(KeyCode::Escape);
    EXPECT_FALSE(Shown(POPUPS));
    NoErrorsLogged();
}

TEST_F(MenuNavigationTest, InARaceTheKeysDriveAndEscapePausesAndResumes) {
    ASSERT_NO_FATAL_FAILURE(StartRun("Mode0"));
    // The same key that brings up the focus in the menus; here it must leave the navigator without
    // one.
    Key(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "nothing") << "the arrows steer while the car is driven";
    Key(KeyCode::Escape);
    ASSERT_TRUE(Shown(OPTIONS));
    EXPECT_EQ(game::GamePlay::Instance()->GameState(), game::GamePlay::GameplayStates::Paused);
    Key(KeyCode::DownArrow);
    ASSERT_NE(Nav()->focused(), nullptr) << "the pause pop-up is worked by keys";
    // The focus has to lie inside the pop-up; on a button of the race screen behind it, Enter
    // would press something the player is not looking at.
    EXPECT_TRUE(Nav()->focused()->transform()->IsChildOf(UiTestDriver::Find(OPTIONS)->transform()));
    Key(KeyCode::Escape);
    EXPECT_FALSE(Shown(POPUPS));
    EXPECT_EQ(game::GamePlay::Instance()->GameState(), game::GamePlay::GameplayStates::Racing);
    // The race state and the master pause are two separate things, and resuming has to release
    // both.
    EXPECT_FALSE(MasterPaused());
    NoErrorsLogged();
}

TEST_F(MenuNavigationTest, LosingTheWindowFocusInARaceOpensThePause) {
    ASSERT_NO_FATAL_FAILURE(StartRun("Mode1"));
    // Tells the runtime straight away what a window would on losing focus; no key is involved, so
    // the pause can only come from the notice.
    runtime().NotifyApplicationFocus(false);
    Frames(3);
    ASSERT_TRUE(Shown(OPTIONS)) << "the pause pop-up opens";
    EXPECT_EQ(game::GamePlay::Instance()->GameState(), game::GamePlay::GameplayStates::Paused);
    runtime().NotifyApplicationFocus(true);
    // Long enough for a delayed resume to show itself, where a check on the very next frame could
    // miss it.
    Frames(30);
    EXPECT_TRUE(Shown(OPTIONS)) << "coming back does not resume behind the player's back";
    EXPECT_TRUE(MasterPaused());
    // Only the player's own press may set the race going again.
    ASSERT_NO_FATAL_FAILURE(Press(Path(OPTIONS, "ResumeButton")));
    Frames(3);
    EXPECT_FALSE(MasterPaused());
    EXPECT_EQ(game::GamePlay::Instance()->GameState(), game::GamePlay::GameplayStates::Racing);
    NoErrorsLogged();
}

TEST_F(MenuNavigationTest, LosingTheWindowFocusInTheMenusChangesNothing) {
    // The same loss and return of focus as in the race, but with no run to pause: neither may open
    // a pop-up or leave the landing screen.
    runtime().NotifyApplicationFocus(false);
    Frames(2);
    runtime().NotifyApplicationFocus(true);
    Frames(2);
    EXPECT_TRUE(Shown(LANDING));
    EXPECT_FALSE(Shown(POPUPS));
    NoErrorsLogged();
}

}  // namespace
