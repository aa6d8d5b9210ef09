// The game opening again behind its loading screen after a watched replay: the frames until the
// game scene is in, and the clear reason when it cannot come in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/ResultsReplay.h"
#include "engine/content/AssetPaths.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PrefsTestSupport.h"
#include "game/frontend/UIManager.h"
#include "support/HeadlessFixture.h"
#include "support/SourceContent.h"

namespace {

class ReopeningTest : public testsupport::HeadlessTest {
protected:
    std::function<void()> Frame() {
        return [this] {
            Frames(1);
            ++frames;
        };
    }
    testsupport::SourceContent content;
    int frames = 0;
};

TEST_F(ReopeningTest, TheLoadingScreenLetsTheGameSceneInAndTheGarageOpens) {
    ASSERT_TRUE(engine::ProjectSettings::Load().ok());
    ASSERT_TRUE(engine::SceneManager::LoadScene(REOPENING_SCENE).ok());
    std::string problem;
    EXPECT_EQ(Reopening(problem), ReopeningState::Loading);

    std::vector<std::string> screens;
    ASSERT_TRUE(WaitForGameScene(Frame(), REOPENING_FRAMES, &screens, problem)) << problem;
    // A second of wait at 60 frames a second, and no more than a few frames beyond it.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 66);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Game");
    ASSERT_TRUE(OpenGarage(game::GameMode::Single, 0, 0, 0, Frame(), &screens, problem)) << problem;
    EXPECT_EQ(screens, (std::vector<std::string>{"loading", "garage"}));
    EXPECT_EQ(game::UIManager::Instance()->currPage(), game::UIScreens::GarageScreen);
}

// A small project whose loading scene loads a scene that cannot be, or is no game.
TEST_F(ReopeningTest, ALoadingScreenThatCannotLetAGameSceneInSaysWhy) {
    struct Case {
        const char* name;
        const char* loads;    // the scene its loader loads; none: the scene has no loader
        const char* problem;  // found in the reason
    };
    const std::string loader = R"({"name": "Canvas", "components": [{"type": "SceneLoader", "fields":
        {"executeInStart": true, "autoLoadNextSceneOnComplete": true, "waitTimeToLoad": 0.1, "sceneName_s": ")";
    const Case cases[] = {
        {"broken game scene", "Game",
         "scenes/Game.json: /objects/0/components/0/type: unknown component type 'NoSuchThing'"},
        {"scene not in the build list", "Nowhere", "no scene named 'Nowhere' in the build list"},
        {"scene without a race", "Plain", "the loading screen opened no game scene (the scene 'Plain' holds no race)"},
        {"no loader", nullptr, "the loading screen opened no game scene (the scene 'Loading' holds no race)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs_test::TempDir dir;
        std::filesystem::create_directories(dir.Path() + "/scenes");
        std::ofstream(dir.File("ProjectSettings.json")) << R"({"scenes": ["Loading", "Game", "Plain"]})";
        std::ofstream(dir.File("scenes/Loading.json"))
            << (c.loads ? R"({"objects": [)" + loader + c.loads + R"("}}]}]})"
                        : std::string(R"({"objects": [{"name": "Canvas"}]})"));
        std::ofstream(dir.File("scenes/Game.json"))
            << R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})";
        std::ofstream(dir.File("scenes/Plain.json")) << R"({"objects": [{"name": "Marker"}]})";
        engine::AssetPaths::SetRoot(dir.Path());
        ASSERT_TRUE(engine::ProjectSettings::Load().ok());
        const engine::LoadResult loaded = engine::SceneManager::LoadScene("Loading");
        for (const std::string& line : loaded.Lines()) ADD_FAILURE() << line;
        frames = 0;
        std::vector<std::string> screens;
        std::string problem;
        EXPECT_FALSE(WaitForGameScene(Frame(), REOPENING_FRAMES, &screens, problem));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_LT(frames, 60) << "told at once, not after the frames run out";
        EXPECT_EQ(screens, std::vector<std::string>{"loading"});
    }
}

}  // namespace
