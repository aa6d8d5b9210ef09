/*
 * Checks how settings travel between memory, the stored record and the game. Tests edit the shared
 * Current() object, Commit() stores it and pushes the values out to static fields and the input
 * layer, and Reload() reads the record back as a new start would. Damaged records are written
 * straight into PlayerPrefs to see what Reload() can rescue. Settings, preferences and applied
 * values are all global, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/frontend/GameSettings.h"
#include "game/frontend/SettingsApplier.h"
#include "engine/ui/Text.h"
#include "game/race/InGameUIPage.h"
#include "game/race/PlayerMovement.h"
#include "game/race/RaceControls.h"

namespace {

using engine::PlayerPrefs;
using game::GameSettings;

class GameSettingsTest : public ::testing::Test {
protected:
    // The record is deleted before the reload, so Current() falls back to the defaults; in the
    // other order it would load whatever was stored before.
    void SetUp() override {
        PlayerPrefs::DeleteAll();
        GameSettings::Reload();
    }
    void TearDown() override {
        PlayerPrefs::DeleteAll();
        GameSettings::Reload();
        game::SettingsApplier::Apply(GameSettings());  // what a commit applied stays out of later tests
    }
    // Lives as long as the test, so warnings from a Reload() can be searched for afterwards.
    engine::LogCapture log;
};

TEST_F(GameSettingsTest, EverySettingSurvivesARestart) {
    GameSettings& s = GameSettings::Current();
    s.analogSteering = true;
    s.holdToSteer = false;
    s.rumble = 30;
    // Zero is a strength of its own and does not mean "not set"; a pad absent from the map takes
    // the shared value.
    s.padRumble["030000005e0400008e02000014010000"] = 0;
    s.padRumble["Arcade Stick#2"] = 60;
    s.fieldOfView = 85;
    s.shake = 40;
    s.SetCameraForCar(0, 4);
    s.SetCameraForCar(7, 5);
    s.reducedMotion = true;
    s.colourBlindCues = true;
    s.uiScale = 125;
    s.highContrast = true;
    s.subtitles = true;
    s.trafficDensity = 20;
    s.trafficSpeed = 140;
    s.ghost = false;
    s.musicVolume = 10;
    s.effectsVolume = 70;
    s.width = 1920;
    s.height = 1080;
    s.windowMode = GameSettings::WindowMode::FullScreen;
    s.frameCap = GameSettings::FrameCap::Off;
    s.vsync = false;
    // A copy, because s refers to the very object that Reload() fills again; comparing s with
    // Current() would compare it with itself.
    const GameSettings written = s;
    GameSettings::Commit();
    GameSettings::Reload();
    EXPECT_EQ(GameSettings::Current(), written);
    EXPECT_TRUE(GameSettings::Problem().empty());
    EXPECT_EQ(GameSettings::Current().TargetFrameRate(), -1);
    EXPECT_EQ(GameSettings::Current().ShakeFactor(), 0.0f) << "reduced motion turns the shake off";
    EXPECT_EQ(GameSettings::Current().RumbleOf("Arcade Stick#2"), 60);
    EXPECT_EQ(GameSettings::Current().RumbleOf("another pad"), 30) << "a pad without its own takes every pad's";
}

TEST_F(GameSettingsTest, EachPadRumblesAtItsOwnStrengthOnceCommitted) {
    const engine::InputSystem input;  // a fresh input state, the pads then plugged in
    // The key used in padRumble below is the third argument, not the name in the second. The
    // strengths are then asked for by index, 0 and 1, and not by the ids 1 and 2.
    engine::InputFeed::GamepadConnected(1, "Pad One", "model-a");
    engine::InputFeed::GamepadConnected(2, "Pad Two", "model-b");
    engine::InputState::Get().BeginFrame(0.0f);
    GameSettings::Current().rumble = 40;
    GameSettings::Current().padRumble["model-b"] = 0;
    GameSettings::Commit();
    // A percentage becomes a fraction, so 40 gives 0.4. The second pad's own 0 wins over the
    // shared 40.
    EXPECT_FLOAT_EQ(engine::Input::RumbleStrengthOf(0), 0.4f);
    EXPECT_FLOAT_EQ(engine::Input::RumbleStrengthOf(1), 0.0f);
    // Taking the pad's own strength away gives it every pad's again.
    GameSettings::Current().padRumble.clear();
    GameSettings::Commit();
    EXPECT_FLOAT_EQ(engine::Input::RumbleStrengthOf(1), 0.4f);
}

TEST_F(GameSettingsTest, ACommitHandsTheSteeringAndAccessibilityChoicesToTheGame) {
    struct Case {
        bool analog, hold;
    };
    // All four pairs are tried, to show that neither choice disturbs the other. tapPerLane is the
    // inverse of holdToSteer: hold true leaves it false.
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
        GameSettings::Current().analogSteering = c.analog;
        GameSettings::Current().holdToSteer = c.hold;
        GameSettings::Commit();
        EXPECT_EQ(game::RaceControls::analogSteering, c.analog);
        EXPECT_EQ(game::PlayerMovement::tapPerLane, !c.hold);
    }
    // On first and then off, so a commit has to clear the flags as well as set them.
    for (const bool on : {true, false}) {
        GameSettings::Current().subtitles = on;
        GameSettings::Current().highContrast = on;
        GameSettings::Commit();
        EXPECT_EQ(game::InGameUIPage::subtitles, on);
        EXPECT_EQ(engine::Text::highContrast, on);
    }
}

TEST_F(GameSettingsTest, AnUnreadableRecordGivesTheDefaultsAMessageAndIsKeptAside) {
    struct Case {
        const char* text;
        const char* why;
    };
    // The first text breaks off before its closing brace and does not parse. The second parses,
    // but to an array, which has no named fields to read.
    const Case cases[] = {
        {"{\"shake\": 10", "it is not JSON"},
        {"[1, 2]", "it is not a JSON object"},
        {"", "it is not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PlayerPrefs::SetString(GameSettings::KEY, c.text);
        // Reload() moves the text to the second key and deletes the first, so a bad record is
        // reported once. Each pass replaces the text that the previous one set aside.
        GameSettings::Reload();
        EXPECT_EQ(GameSettings::Current(), GameSettings());
        EXPECT_EQ(GameSettings::Problem(),
                  "Your settings could not be read (" + std::string(c.why) + "); the defaults are used.");
        EXPECT_EQ(PlayerPrefs::GetString(GameSettings::UNREADABLE_KEY), c.text) << "nothing is lost";
        EXPECT_FALSE(PlayerPrefs::HasKey(GameSettings::KEY));
    }
    // The next start finds no broken record and says nothing.
    GameSettings::Reload();
    EXPECT_TRUE(GameSettings::Problem().empty());
}

TEST_F(GameSettingsTest, ABadFieldTakesItsDefaultOrNearestBoundAndTheOthersStay) {
    // Numbers out of range go to the nearer bound: 140 to 100, and 10 to 50. Text where shake
    // needs a number gives the default, and windowMode 7 ends as Window. Map entries are judged
    // one by one, so car 2 keeps view 4 while the entry for car 3 is dropped.
    PlayerPrefs::SetString(GameSettings::KEY,
                           R"({"fieldOfView": 140, "shake": "loud", "trafficSpeed": 10, "windowMode": 7,)"
                           R"( "uiScale": 120, "cameraByCar": {"2": 4, "x": 1, "3": 99}, "future": true,)"
                           R"( "padRumble": {"a": 150, "b": "strong", "c": 20}})");
    GameSettings::Reload();
    const GameSettings& s = GameSettings::Current();
    // Problem() speaks of a record that could not be read as a whole; bad fields show up as
    // warnings in the log, and the unknown "future" does not spoil the record either.
    EXPECT_TRUE(GameSettings::Problem().empty());
    EXPECT_EQ(s.fieldOfView, 100);
    EXPECT_EQ(s.shake, 100);
    EXPECT_EQ(s.trafficSpeed, 50);
    EXPECT_EQ(s.windowMode, GameSettings::WindowMode::Window);
    EXPECT_EQ(s.uiScale, 120);
    EXPECT_EQ(s.CameraForCar(2), 4);
    EXPECT_EQ(s.CameraForCar(3), -1) << "no such view";
    EXPECT_EQ(s.RumbleOf("a"), 100);
    EXPECT_EQ(s.RumbleOf("b"), s.rumble) << "unreadable: every pad's";
    EXPECT_EQ(s.RumbleOf("c"), 20);
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Warning, "Setting 'shake' cannot be read"));
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Warning, "Setting 'fieldOfView' is 140, outside 60..100"));
}

}  // namespace
