/*
 * Drives the pop-up container on a headless runtime and checks what each choice changes: the
 * platform quality level, the stored input mode, the visible panels and the state of the race.
 * Build() wires a screen manager to a container with two pop-ups, the race buttons and two
 * dropdowns, and the tests then call the container's click methods and read the result. Quality
 * level and preferences are global state, so the fixture clears or restores them around each test.
 */
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Reflect.h"
#include "engine/input/InputFeed.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Dropdown.h"
#include "game/foundation/GameMessages.h"
#include "game/foundation/TimeManager.h"
#include "game/frontend/PopupsMan.h"
#include "game/frontend/UIManager.h"
#include "game/race/GamePlay.h"
#include "game/race/InGameUIPage.h"
#include "game/race/PlayerMovement.h"
#include "support/HeadlessFixture.h"

namespace popups_test {

// Stands in for the car's shadow: records the "ActivateShadow" it hears.
class ShadowProbe : public engine::MonoBehaviour {
public:
    void ActivateShadow(bool on) { heard.push_back(on); }
    // Keeps each flag in order of arrival, so a test can check both the value and that exactly one
    // message came.
    std::vector<bool> heard;
};

// The handler entry ties the message to the method; the broadcast reaches the probe by this route,
// not by a direct call.
TR_REGISTER_TYPE(ShadowProbe, engine::MonoBehaviour) { t.Handler<&ShadowProbe::ActivateShadow>(game::msg::ActivateShadow); }

}  // namespace popups_test

namespace {

using engine::GameObject;
using engine::PlayerPrefs;
using engine::QualitySettings;
using game::GamePlay;
using game::PopupsMan;
using game::UIManager;
using popups_test::ShadowProbe;

class PopupsManTest : public testsupport::HeadlessTest {
protected:
    // Preferences are cleared first so that an input mode stored earlier cannot leak into a test.
    // The quality level is only remembered here, for the destructor to put back.
    PopupsManTest() {
        PlayerPrefs::DeleteAll();
        _quality = QualitySettings::GetQualityLevel();
    }
    ~PopupsManTest() override {
        QualitySettings::SetQualityLevel(_quality);
        PlayerPrefs::DeleteAll();
    }

    // A screen manager with the container (hidden) holding two pop-ups and the race buttons.
    PopupsMan* Build() {
        GameObject* uiObject = Make("UI");
        // The root stays inactive until every field below is filled, so the screen manager is
        // already wired to its pop-ups when it first becomes active.
        uiObject->SetActive(false);
        ui = uiObject->AddComponent<UIManager>();
        GameObject* container = Make("Popups", uiObject);
        // The container is switched off on its own account, so it stays hidden when the root is
        // activated and a test can see SetPanelActive open it.
        container->SetActive(false);
        popups = container->AddComponent<PopupsMan>();
        for (int i = 0; i < 2; ++i) popups->popups.push_back(Make("Popup" + std::to_string(i), container));
        pauseButtons = Make("PauseButtons", container);
        popups->gamePauseBtns.push_back(pauseButtons);
        control = Make("Control", container)->AddComponent<engine::Dropdown>();
        // The option index is the input mode, so a stored mode of 1 shows as "Buttons".
        control->AddOptions({"Tilt", "Buttons", "Auto"});
        quality = Make("Quality", container)->AddComponent<engine::Dropdown>();
        quality->AddOptions({"Low", "Medium", "High"});
        popups->controlDropDown = control;
        popups->qualityDropDown = quality;
        ui->popupsMan = popups;
        uiObject->SetActive(true);
        return popups;
    }

    UIManager* ui = nullptr;
    PopupsMan* popups = nullptr;
    GameObject* pauseButtons = nullptr;
    engine::Dropdown* control = nullptr;
    engine::Dropdown* quality = nullptr;

private:
    int _quality = 3;
};

TEST_F(PopupsManTest, QualityLevelReadsTheNearestOfferedLevel) {
    // The three choices stand for levels 0, 2 and 5, and a level between them reads as the closer
    // one: 3 gives choice 1 and 4 gives choice 2. Level 1 lies midway between 0 and 2 and goes to
    // the lower.
    const int expected[] = {0, 0, 1, 1, 2, 2};
    for (int level = 0; level <= 5; ++level) {
        QualitySettings::SetQualityLevel(level);
        EXPECT_EQ(PopupsMan::QualityLevel(), expected[level]) << level;
    }
}

TEST_F(PopupsManTest, ChangingQualitySetsThePlatformLevelAndTellsTheCarShadow) {
    Build();
    GameObject* gameplayObject = Make("GamePlay");
    auto* gamePlay = gameplayObject->AddComponent<GamePlay>();
    GameObject* car = Make("Car");
    car->SetActive(false);
    gamePlay->player = car->AddComponent<game::PlayerMovement>();
    GameObject* shadow = Make("veh_shadow", car);
    auto* probe = shadow->AddComponent<ShadowProbe>();
    car->SetActive(true);

    // One change of quality: the level before it, the index passed in, then the platform level,
    // the choice shown and the shadow flag expected after it.
    struct Case {
        int start;
        int index;
        int level;
        int shown;
        int heard;  // -1: nothing broadcast, else the flag
    };
    // Going from 0 to choice 2 sets level 5 and turns the shadow off; the other real changes turn
    // it on. Choosing the level already set broadcasts nothing. Index 4 is beyond the three
    // choices and is taken as the level itself, which shows as choice 2.
    const Case cases[] = {
        {0, 1, 2, 1, 1}, {0, 2, 5, 2, 0}, {5, 0, 0, 0, 1}, {2, 1, 2, 1, -1}, {5, 2, 5, 2, -1}, {0, 4, 4, 2, 1},
    };
    for (const Case& c : cases) {
        QualitySettings::SetQualityLevel(c.start);
        probe->heard.clear();
        // Several cases log the same text, so a line left from an earlier case could satisfy the
        // check below.
        log().Clear();
        popups->ChangeQualityLevel(c.index);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level) << c.index;
        EXPECT_EQ(PopupsMan::QualityLevel(), c.shown) << c.index;
        if (c.heard < 0) {
            EXPECT_TRUE(probe->heard.empty()) << c.index;
        } else {
            ASSERT_EQ(probe->heard.size(), 1u) << c.index;
            EXPECT_EQ(probe->heard[0], c.heard == 1) << c.index;
        }
        EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "Quality Level is " + std::to_string(c.shown))) << c.index;
    }
    // A car without a shadow receiver is no error.
    probe->SetEnabled(false);
    engine::Object::DestroyImmediate(shadow);
    // Starting from 0 makes choice 2 a real change, so the shadow message is sent although nobody
    // is left to hear it.
    QualitySettings::SetQualityLevel(0);
    popups->ChangeQualityLevel(2);
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

TEST_F(PopupsManTest, InputModeZeroIsNamedByTheDeviceItSteersWith) {
    // This system lives on the stack, so it has to be removed from the runtime before the test
    // returns.
    engine::InputSystem input;
    runtime().AddSystem(&input);
    Build();
    popups->SetPanelActive(0, false);
    EXPECT_EQ(control->options[0].text, "Keyboard / Gamepad") << "no tilt device: the keys steer in mode 0";
    EXPECT_EQ(control->options[1].text, "Buttons") << "the other modes keep their names";
    // Closing the container makes the next SetPanelActive a fresh opening, where the label is
    // worked out again.
    popups->gameObject()->SetActive(false);
    // One acceleration reading is enough to count as a tilt device, once a frame has let the input
    // system take it in.
    engine::InputFeed::Acceleration(engine::Vector3(0.0f, 0.0f, -1.0f));
    Frames(1);
    popups->SetPanelActive(0, false);
    EXPECT_EQ(control->options[0].text, "Tilt");
    engine::InputFeed::ClearAcceleration();
    Frames(1);
    runtime().RemoveSystem(&input);
}

TEST_F(PopupsManTest, OpeningShowsTheStoredChoicesWithoutChoosingThem) {
    PlayerPrefs::SetInt(UIManager::INPUT_MODE, 1);
    QualitySettings::SetQualityLevel(5);
    Build();
    int changes = 0;
    // The listeners are added before the opening, so a dropdown that announced its new value while
    // being filled would be counted. Level 5 has to appear as index 2 without being chosen again.
    control->onValueChanged.AddListener([&](int) { ++changes; });
    quality->onValueChanged.AddListener([&](int) { ++changes; });
    popups->SetPanelActive(0, false);
    EXPECT_EQ(control->value(), 1);
    EXPECT_EQ(quality->value(), 2);
    EXPECT_EQ(changes, 0);
}

TEST_F(PopupsManTest, PanelsBackAndQuit) {
    Build();
    // The second argument decides whether the race buttons are shown: true here, false in the
    // opening further down.
    popups->SetPanelActive(1, true);
    EXPECT_TRUE(popups->gameObject()->activeSelf());
    EXPECT_FALSE(popups->popups[0]->activeSelf());
    EXPECT_TRUE(popups->popups[1]->activeSelf());
    EXPECT_TRUE(pauseButtons->activeSelf());

    popups->OnClickBack();
    EXPECT_FALSE(popups->gameObject()->activeSelf());

    popups->SetPanelActive(0, false);
    EXPECT_FALSE(pauseButtons->activeSelf());
    popups->OnClickQuitResume(true);  // quit: back to the garage
    EXPECT_FALSE(popups->gameObject()->activeSelf());
    EXPECT_EQ(ui->currPage(), game::UIScreens::GarageScreen);
}

TEST_F(PopupsManTest, InputModeChoiceGoesToTheScreenManager) {
    Build();
    popups->OnClickInputMode(0);
    EXPECT_EQ(ui->InputMode(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(UIManager::INPUT_MODE), 0);
    popups->gameObject()->SetActive(true);
    // Sent as a message, as a dropdown's choice would be. The value 7 is out of range and ends as
    // mode 2, the last of the three.
    popups->gameObject()->SendMessage(game::msg::OnClickInputMode, engine::MessageArg(7));
    EXPECT_EQ(ui->InputMode(), 2);
}

TEST_F(PopupsManTest, ResumeAndHomeFromThePauseReachTheRace) {
    Build();
    Make("Time")->AddComponent<game::TimeManager>();
    GameObject* pageObject = Make("InGame");
    pageObject->SetActive(false);
    auto* page = pageObject->AddComponent<game::InGameUIPage>();
    ui->inGamePage = page;
    auto* gamePlay = Make("GamePlay")->AddComponent<GamePlay>();
    Frames(1);

    // No race is run here, so the state and the master clock are both paused by hand; going back
    // has to undo both.
    gamePlay->gameState = GamePlay::GameplayStates::Paused;
    game::TimeManager::Instance()->MasterSource()->Pause();
    popups->SetPanelActive(0, true);
    popups->OnClickBack();  // from the race: back resumes it
    EXPECT_EQ(gamePlay->GameState(), GamePlay::GameplayStates::Racing);
    EXPECT_FALSE(game::TimeManager::Instance()->MasterSource()->IsPaused());
    EXPECT_FALSE(popups->gameObject()->activeSelf());

    popups->OnClickHome();
    EXPECT_EQ(gamePlay->GameState(), GamePlay::GameplayStates::Offgame);
}

}  // namespace
