#pragma once

// The race scene awake on the real content, for tests that press through it as a player does.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/input/Input.h"
#include "engine/content/AssetPaths.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UiTestDriver.h"
#include "game/frontend/GameSettings.h"
#include "game/frontend/SettingsApplier.h"
#include "game/foundation/TimeManager.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/Configurations.h"
#include "game/race/GamePlay.h"
#include "support/HeadlessFixture.h"

namespace scenetest {


using engine::UiTestDriver;

inline constexpr std::string_view LANDING = "Canvas/LandingPage";
inline constexpr std::string_view GARAGE = "Canvas/GaragePage";
inline constexpr std::string_view PAGE = "Canvas/InGamePage";
inline constexpr std::string_view STARTER = "Canvas/Init_Booster";
inline constexpr std::string_view RESULTS = "Canvas/InGamePage/GameOverPage";
inline constexpr std::string_view SAVE_ME = "Canvas/InGamePage/GameOverPage/SaveMePanel";
inline constexpr std::string_view RESULTS_PANEL = "Canvas/InGamePage/GameOverPage/GameOverPanel";
inline constexpr std::string_view POPUPS = "Canvas/Popups";
inline constexpr std::string_view OPTIONS = "Canvas/Popups/OptionsPopup";
inline constexpr std::string_view NO_COINS = "Canvas/Popups/NoCoinsPopup";

inline std::string Path(std::string_view a, std::string_view b) { return std::string(a) + "/" + std::string(b); }

class GameSceneFixture : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        _previousRoot = engine::AssetPaths::Root();
        engine::AssetPaths::SetRoot(std::string(TR_SOURCE_DIR) + "/assets");
        engine::ContentLibrary::Clear();
        engine::PlayerPrefs::DeleteAll();
        ResetSettings();
        game::PlayerDataPersistant::ResetInstance();
        game::Configurations::Reload();
        engine::Screen::SetSize(1280, 720);
        ASSERT_TRUE(engine::ProjectSettings::Load().ok());
        const engine::LoadResult scene = engine::SceneManager::LoadScene("Game");
        for (const std::string& line : scene.Lines()) ADD_FAILURE() << line;
        ASSERT_TRUE(scene.ok());
        Frames(2);
        // A new profile is greeted by the daily bonus over the landing menu.
        ASSERT_TRUE(Shown("Canvas/DailyBonusPage"));
        ASSERT_NO_FATAL_FAILURE(Press("Canvas/DailyBonusPage/Panel/CollectButton"));
        Frames(1);
        log().Clear();  // the reward package's own error-log line for a claim
    }
    void TearDown() override {
        engine::Screen::SetSize(1280, 720);
        engine::ContentLibrary::Clear();
        engine::PlayerPrefs::DeleteAll();
        ResetSettings();
        game::PlayerDataPersistant::ResetInstance();
        engine::AssetPaths::SetRoot(_previousRoot);
        game::Configurations::Reload();
    }

    // The settings and bindings of an empty profile, in effect.
    static void ResetSettings() {
        game::GameSettings::Reload();
        game::SettingsApplier::Apply(game::GameSettings::Current());
        engine::Input::actions().ResetAllToDefaults();
    }
    static bool Shown(std::string_view path) { return UiTestDriver::IsShown(path); }
    void Press(std::string_view path) {
        const engine::UiPressResult r = UiTestDriver::Press(path);
        ASSERT_TRUE(r.ok) << path << ": " << r.problem;
    }
    // From the landing page through the garage, the first world's tile and the mode screen to
    // the moment the race clock runs.
    void StartRun(std::string_view button) {
        ASSERT_NO_FATAL_FAILURE(Press(Path(LANDING, "PlayButton")));
        ASSERT_NO_FATAL_FAILURE(Press(Path(GARAGE, "GarageUI/NextButton")));
        ASSERT_NO_FATAL_FAILURE(Press("Canvas/MorePanels/SingleMap/Tiles/Tile0"));
        ASSERT_NO_FATAL_FAILURE(Press("Canvas/MorePanels/ModeScreen/Modes/" + std::string(button)));
        for (int i = 0; i < 300; ++i) {  // the 3-2-1 countdown takes three seconds
            Frames(1);
            game::GamePlay* gp = game::GamePlay::Instance();
            if (gp && gp->GamePlayStarted && Shown(PAGE)) break;
        }
        ASSERT_TRUE(Shown(PAGE)) << "the in-race display did not open";
        Frames(30);  // past the ready-go moment, when the pause button becomes live
    }
    static bool MasterPaused() {
        game::TimeManager* tm = game::TimeManager::Instance();
        return tm && tm->MasterSource() && tm->MasterSource()->IsPaused();
    }
    void NoErrorsLogged() {
        for (const auto& line : log().Lines()) {
            if (line.level == engine::LogLevel::Error) ADD_FAILURE() << line.text;
        }
    }

private:
    std::filesystem::path _previousRoot;
};

}  // namespace scenetest
