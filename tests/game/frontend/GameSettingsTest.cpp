#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/frontend/GameSettings.h"

namespace {

using engine::PlayerPrefs;
using game::GameSettings;

class GameSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::DeleteAll();
        GameSettings::Reload();
    }
    void TearDown() override {
        PlayerPrefs::DeleteAll();
        GameSettings::Reload();
    }
    engine::LogCapture log;
};

TEST_F(GameSettingsTest, EverySettingSurvivesARestart) {
    GameSettings& s = GameSettings::Current();
    s.analogSteering = true;
    s.holdToSteer = false;
    s.rumble = 30;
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
    const GameSettings written = s;
    GameSettings::Commit();
    GameSettings::Reload();
    EXPECT_EQ(GameSettings::Current(), written);
    EXPECT_TRUE(GameSettings::Problem().empty());
    EXPECT_EQ(GameSettings::Current().TargetFrameRate(), -1);
    EXPECT_EQ(GameSettings::Current().ShakeFactor(), 0.0f) << "reduced motion turns the shake off";
}

TEST_F(GameSettingsTest, AnUnreadableRecordGivesTheDefaultsAMessageAndIsKeptAside) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"{\"shake\": 10", "it is not JSON"},
        {"[1, 2]", "it is not a JSON object"},
        {"", "it is not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PlayerPrefs::SetString(GameSettings::KEY, c.text);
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
    PlayerPrefs::SetString(GameSettings::KEY,
                           R"({"fieldOfView": 140, "shake": "loud", "trafficSpeed": 10, "windowMode": 7,)"
                           R"( "uiScale": 120, "cameraByCar": {"2": 4, "x": 1, "3": 99}, "future": true})");
    GameSettings::Reload();
    const GameSettings& s = GameSettings::Current();
    EXPECT_TRUE(GameSettings::Problem().empty());
    EXPECT_EQ(s.fieldOfView, 100);
    EXPECT_EQ(s.shake, 100);
    EXPECT_EQ(s.trafficSpeed, 50);
    EXPECT_EQ(s.windowMode, GameSettings::WindowMode::Window);
    EXPECT_EQ(s.uiScale, 120);
    EXPECT_EQ(s.CameraForCar(2), 4);
    EXPECT_EQ(s.CameraForCar(3), -1) << "no such view";
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Warning, "Setting 'shake' cannot be read"));
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Warning, "Setting 'fieldOfView' is 140, outside 60..100"));
}

}  // namespace
