/*
 * Checks the driver that lets tests operate the UI by object path: pressing, holding and
 * releasing, reading texts and finding widgets. The fixture builds one canvas with a working
 * button and several widgets that each fail a press for a different reason. Presses go through the
 * event system like real pointer input, so the journal shows whether a button was really clicked,
 * while the returned result says what went wrong.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"

using namespace engine;

namespace uitest {
namespace {

using Strings = std::vector<std::string>;

class UiTestDriverTest : public UiTest {
protected:
    // Label has no Button of its own, so a press on it has to climb to PauseButton. Cover has the
    // same box as Under and comes later, so it lies on top. Bare is left without a RectTransform
    // on purpose.
    UiTestDriverTest() {
        MakeEventSystem();
        canvas = MakeCanvas("Canvas");
        GameObject* inGame = Make("InGame", canvas);
        AddBox(inGame, 0, 0, 1280, 720);
        Button* pause = MakeButton("PauseButton", inGame, 1180, 620, 80, 80);
        GameObject* label = Make("Label", pause->gameObject());
        label->AddComponent<RectTransform>()->SetSizeDelta({60, 30});
        label->AddComponent<Text>()->SetText("II");
        MakeButton("Under", canvas, 100, 100, 100, 100);
        MakeImage("Cover", canvas, 100, 100, 100, 100);
        MakeButton("Off", canvas, 300, 100, 100, 100)->SetInteractable(false);
        MakeButton("Hidden", canvas, 500, 100, 100, 100)->gameObject()->SetActive(false);
        MakeImage("Plain", canvas, 700, 100, 100, 100);
        Make("Bare", canvas);
    }
    GameObject* canvas = nullptr;
};

TEST_F(UiTestDriverTest, PressesAButtonByPathThroughThePointerAtAnyScreenSize) {
    // The driver must work out the press point from the current layout, as the button's pixel
    // position changes with the screen size.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{800, 600}}) {
        Screen::SetSize(w, h);
        UiPressResult r = UiTestDriver::Press("Canvas/InGame/PauseButton");
        EXPECT_TRUE(r) << w << "x" << h << ": " << r.problem;
        EXPECT_EQ(Take(), Strings{"PauseButton.Clicked"}) << w << "x" << h;
    }
    EXPECT_TRUE(UiTestDriver::Press("Canvas/InGame/PauseButton/Label")) << "a label presses its button";
    EXPECT_EQ(Take(), Strings{"PauseButton.Clicked"});
    EXPECT_FALSE(es->IsPointerOverGameObject()) << "the test pointer leaves afterwards";
}

TEST_F(UiTestDriverTest, APressThatDestroysItsButtonStillCounts) {
    Button* close = MakeButton("Close", canvas, 900, 100, 100, 100);
    // The button is gone by the time Press returns, so the result has to rest on the click having
    // been taken and not on the button's later state.
    close->onClick.AddListener([this, close] { runtime().DestroyImmediate(close->gameObject()); });
    UiPressResult r = UiTestDriver::Press("Canvas/Close");
    EXPECT_TRUE(r) << r.problem;
    EXPECT_EQ(Take(), Strings{"Close.Clicked"});
    EXPECT_EQ(UiTestDriver::Find("Canvas/Close"), nullptr);
}

// Each path fails for its own reason, and the whole message is compared. Plain is the subtle case:
// its image receives the pointer, but neither it nor a parent handles the click.
TEST_F(UiTestDriverTest, SaysWhyAPressFailed) {
    struct Case {
        const char* path;
        const char* problem;
    };
    const Case cases[] = {
        {"Canvas/Nope", "no object at 'Canvas/Nope'"},
        {"Canvas/Hidden", "'Canvas/Hidden' is not shown"},
        {"Canvas/Bare", "'Canvas/Bare' has no RectTransform"},
        {"Canvas/Under", "'Canvas/Under' is covered by 'Canvas/Cover'"},
        {"Canvas/Off", "'Canvas/Off' is not interactable"},
        {"Canvas/Plain", "nothing took the click on 'Canvas/Plain'"},
    };
    for (const Case& c : cases) {
        UiPressResult r = UiTestDriver::Press(c.path);
        EXPECT_FALSE(r) << c.path;
        EXPECT_EQ(r.problem, c.problem);
    }
    EXPECT_EQ(Take(), Strings{}) << "none of them clicked anything";
    // This comes last because no press can work afterwards, and es must not be used from here on.
    runtime().DestroyImmediate(es->gameObject());
    EXPECT_EQ(UiTestDriver::Press("Canvas/InGame/PauseButton").problem, "there is no EventSystem");
}

TEST_F(UiTestDriverTest, ReadsTextsAndFindsWidgetsByPath) {
    EXPECT_EQ(UiTestDriver::ReadText("Canvas/InGame/PauseButton/Label"), "II");
    // The text belongs to the child Label. ReadText does not search children, so the button itself
    // gives nullopt, just like a path that does not exist.
    EXPECT_EQ(UiTestDriver::ReadText("Canvas/InGame/PauseButton"), std::nullopt);
    EXPECT_EQ(UiTestDriver::ReadText("Nowhere/Label"), std::nullopt);
    EXPECT_TRUE(UiTestDriver::IsShown("Canvas/InGame"));
    EXPECT_FALSE(UiTestDriver::IsShown("Canvas/Hidden"));
    EXPECT_NE(UiTestDriver::Find<Button>("Canvas/Hidden"), nullptr) << "hidden widgets are found";
    EXPECT_EQ(UiTestDriver::Find("Canvas"), canvas);
    std::optional<Vector2> centre = UiTestDriver::ScreenCenter("Canvas/InGame/PauseButton");
    ASSERT_TRUE(centre.has_value());
    // The button starts at (1180, 620) and is 80 by 80, so its centre is (1180 + 40, 620 + 40).
    EXPECT_EQ(*centre, Vector2(1220, 660));
}

// PressDown leaves the pointer held, so the button is Pressed but not yet clicked. Release
// completes the click and ends the hold, which is why a second Release is refused.
TEST_F(UiTestDriverTest, HoldsAndReleasesATouchControl) {
    auto* pause = UiTestDriver::Find<Button>("Canvas/InGame/PauseButton");
    ASSERT_TRUE(UiTestDriver::PressDown("Canvas/InGame/PauseButton"));
    EXPECT_EQ(pause->currentSelectionState(), SelectionState::Pressed);
    EXPECT_TRUE(Take().empty());
    ASSERT_TRUE(UiTestDriver::Release("Canvas/InGame/PauseButton"));
    EXPECT_EQ(Take(), Strings{"PauseButton.Clicked"});
    EXPECT_EQ(UiTestDriver::Release("Canvas/InGame/PauseButton").problem, "'Canvas/InGame/PauseButton' is not held");
}

}  // namespace
}  // namespace uitest
