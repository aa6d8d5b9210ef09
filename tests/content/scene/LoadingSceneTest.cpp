// The loading screen the game opens on again after a watched replay, on the real content: it
// loads the game scene behind its bar, goes on by itself once the short wait is over, and the
// game scene then starts at its landing menu.

#include <gtest/gtest.h>

#include <string>

#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "game/frontend/SceneLoader.h"
#include "game/frontend/UIManager.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "support/HeadlessFixture.h"
#include "support/SourceContent.h"

namespace {

using engine::UiTestDriver;

// Serves as the scene to load, as the key into the build list and as the name ActiveScene() is
// compared with, so the three stay in step.
constexpr const char* LOADING = "Loading";
constexpr const char* BAR = "Canvas/Loading/Bar/Fill";
constexpr const char* VALUE = "Canvas/Loading/Percent";

// Both tests start on a freshly loaded loading scene: SetUp loads it and leaves its loader in a
// field, then the test reads the loader's settings or steps frames and watches the game scene come
// in.
class LoadingSceneTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::ProjectSettings::Load().ok());
        const engine::LoadResult scene = engine::SceneManager::LoadScene(LOADING);
        // Every line of the load's report is a failure of its own, put out before the assertion
        // below can end SetUp, so the reasons are printed along with the failed load.
        for (const std::string& line : scene.Lines()) ADD_FAILURE() << line;
        ASSERT_TRUE(scene.ok());
        engine::GameObject* canvas = engine::GameObject::Find("Canvas");
        ASSERT_NE(canvas, nullptr);
        loader = canvas->GetComponent<game::SceneLoader>();
        ASSERT_NE(loader, nullptr) << "the loading screen's canvas carries its loader";
    }
    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene()->name(); }
    // All three instances must exist before the game scene counts as in, so a half-started scene
    // does not end the waiting loop early.
    static bool GameIn() {
        return game::GamePlay::Instance() && game::UIManager::Instance() && game::GameCore::Instance();
    }

    testsupport::SourceContent content;
    // Belongs to the loading scene, so it must not be used once the game scene has replaced it;
    // the second test reads it only before its waiting loop.
    game::SceneLoader* loader = nullptr;
};

TEST_F(LoadingSceneTest, ItsLoaderLoadsTheGameSceneOfTheBuildListByItselfAfterAShortWait) {
    const engine::ProjectSettings& settings = engine::ProjectSettings::Current();
    EXPECT_GE(settings.BuildIndexOf(LOADING), 0) << "the loading scene is in the build list";
    EXPECT_EQ(loader->sceneName_s, "Game");
    EXPECT_GE(settings.BuildIndexOf(loader->sceneName_s), 0);
    EXPECT_TRUE(loader->executeInStart) << "it starts loading as the scene starts";
    EXPECT_TRUE(loader->autoLoadNextSceneOnComplete) << "no tap is needed to go on";
    EXPECT_GT(loader->waitTimeToLoad, 0.0f) << "the bar is seen to fill";
    EXPECT_LE(loader->waitTimeToLoad, 1.5f) << "and the player is not kept waiting";
    EXPECT_EQ(loader->loadingBar_I.Get(), UiTestDriver::Find<engine::Image>(BAR));
    EXPECT_EQ(loader->loadingValue_T.Get(), UiTestDriver::Find<engine::Text>(VALUE));
}

TEST_F(LoadingSceneTest, ShowsTheBarAndThePercentageFillingThenLetsTheGameSceneInAtItsLandingMenu) {
    // The wait in frames at 60 a second, rounded to the nearest: 1.2 s gives 72.
    const int waitFrames = static_cast<int>(loader->waitTimeToLoad * 60.0f + 0.5f);
    engine::Text* value = UiTestDriver::Find<engine::Text>(VALUE);
    engine::Image* bar = UiTestDriver::Find<engine::Image>(BAR);
    ASSERT_NE(value, nullptr);
    ASSERT_NE(bar, nullptr);

    Frames(waitFrames / 2);
    EXPECT_EQ(ActiveScene(), LOADING);
    EXPECT_TRUE(UiTestDriver::IsShown(BAR));
    EXPECT_TRUE(UiTestDriver::IsShown(VALUE));
    // rfind at position 0 is a "starts with" check. The prefix is 15 characters long, ten for the
    // word and its dots and five spaces, which is where substr below begins; asserting it first
    // keeps stoi off a text without a number.
    ASSERT_EQ(value->text().rfind("LOADING...     ", 0), 0u) << value->text();
    const int percent = std::stoi(value->text().substr(15));
    EXPECT_GE(percent, 35) << value->text();
    EXPECT_LE(percent, 55) << value->text();
    // Bar and number must tell the same progress within two points: at 48 percent the fill may lie
    // between 0.46 and 0.50.
    EXPECT_NEAR(bar->fillAmount(), percent / 100.0f, 0.02f);
    ASSERT_NE(loader->operation(), nullptr);
    EXPECT_GE(loader->operation()->progress(), 0.9f) << "the game scene is built, held back until the wait is over";
    EXPECT_FALSE(GameIn());

    // Carries on from the frames already run above, so the count is the whole time since the scene
    // loaded. Stepping singly makes it exact, and the ten spare frames end the loop if the game
    // never comes in.
    int frames = waitFrames / 2;
    while (!GameIn() && frames < waitFrames + 10) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(GameIn()) << "the game scene did not come in";
    EXPECT_GE(frames, waitFrames) << "not before the wait is over";
    EXPECT_EQ(ActiveScene(), "Game");
    EXPECT_EQ(engine::GameObject::Find("LoadingCamera"), nullptr) << "the loading scene is gone";

    Frames(2);
    // A new profile is greeted by the daily bonus over the landing menu, as after the splash.
    EXPECT_TRUE(UiTestDriver::IsShown("Canvas/DailyBonusPage"));
    EXPECT_EQ(game::UIManager::Instance()->currPage(), game::UIScreens::FirstLand);
    for (const auto& line : log().Lines())
        if (line.level == engine::LogLevel::Error) ADD_FAILURE() << line.text;
}

}  // namespace
