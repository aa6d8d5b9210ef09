/*
 * Runs the scene loader on two tiny scene files in a temporary folder and checks when the next
 * scene opens and what the text and bar show until then. LoadScene starts the wait, Seconds()
 * steps frames through it, and a tap or the automatic flag then lets the scene in. The assets root
 * and project settings are global, so the fixture redirects them and puts them back.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/content/AssetPaths.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/prefs/PrefsTestSupport.h"
#include "engine/ui/Text.h"
#include "game/frontend/SceneLoader.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::GameObject;
using engine::SceneManager;
using game::SceneLoader;

// A loading screen on an assets folder of two scenes, loading the second ("Next", one object),
// at 60 frames a second.
class SceneLoaderTest : public testsupport::HeadlessTest {
protected:
    SceneLoaderTest() : _root(engine::AssetPaths::Root()) {
        std::filesystem::create_directories(dir.Path() + "/scenes");
        // Each stream is a temporary, so the file is written out and closed at the end of its
        // statement, before the settings are loaded from it.
        std::ofstream(dir.File("ProjectSettings.json")) << R"({"scenes": ["Menu", "Next"]})";
        std::ofstream(dir.File("scenes/Menu.json")) << R"({"objects": []})";
        std::ofstream(dir.File("scenes/Next.json")) << R"({"objects": [{"name": "Marker"}]})";
        engine::AssetPaths::SetRoot(dir.Path());
        engine::ProjectSettings::Load();
        GameObject* go = Make("Loader");
        // Inactive until the text and bar are assigned, so the loader does not become active
        // without them.
        go->SetActive(false);
        loader = go->AddComponent<SceneLoader>();
        loader->loadingValue_T = value = Make("Value", go)->AddComponent<engine::Text>();
        loader->loadingBar_I = bar = Make("Bar", go)->AddComponent<engine::Image>();
        bar->SetFillAmount(0.0f);
        go->SetActive(true);
    }
    ~SceneLoaderTest() override {
        // The root goes back first because Load reads from the current root. The temporary folder
        // is a member and is still there while this body runs.
        engine::AssetPaths::SetRoot(_root);
        engine::ProjectSettings::Load();
    }
    // Adding a half rounds to the nearest frame, so a product of 47.999 gives 48 frames and not
    // 47.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    std::string ActiveScene() const { return SceneManager::GetActiveScene()->name(); }

    prefs_test::TempDir dir;
    SceneLoader* loader = nullptr;
    engine::Text* value = nullptr;
    engine::Image* bar = nullptr;

private:
    std::filesystem::path _root;
};

TEST_F(SceneLoaderTest, CountsUpToTheFullWaitAndHoldsTheSceneUntilATap) {
    const std::string before = ActiveScene();
    EXPECT_FLOAT_EQ(loader->waitTimeToLoad, 5.0f);
    loader->LoadScene("Next");
    Seconds(2.5f);
    ASSERT_NE(loader->operation(), nullptr);
    // A match at position 0 means the text starts with this prefix.
    EXPECT_EQ(value->text().rfind("LOADING...     ", 0), 0u) << value->text();
    // The prefix is 15 characters long: ten for the word and dots, five for the spaces. The
    // conversion stops at the percent sign.
    const int percent = std::stoi(value->text().substr(15));
    // Half of the five seconds should read about 50; the margin allows for a few frames and for
    // rounding down.
    EXPECT_GE(percent, 48);
    EXPECT_LE(percent, 50);
    EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.02f);

    Seconds(3.0f);
    EXPECT_EQ(value->text(), "LOADING...     100%");
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    // By now 5.5 seconds have passed, but the counter stops at the wait time.
    EXPECT_FLOAT_EQ(loader->sceneLoaderEnabledTime, 5.0f);
    Seconds(10.0f);
    EXPECT_FALSE(loader->operation()->isDone()) << "a finished load waits for the tap";
    EXPECT_EQ(ActiveScene(), before);

    loader->TapToContinue();
    Frames(3);
    EXPECT_EQ(ActiveScene(), "Next");
}

TEST_F(SceneLoaderTest, WhenItGoesOnByItselfTheSceneOpensOnlyOnceTheWaitIsOver) {
    loader->autoLoadNextSceneOnComplete = true;
    loader->waitTimeToLoad = 1.0f;
    const std::string before = ActiveScene();
    loader->LoadScene("Next");
    // 48 of the 60 frames of the wait have run; the next step brings the total to 72.
    Seconds(0.8f);
    EXPECT_EQ(ActiveScene(), before);
    Seconds(0.4f);
    EXPECT_EQ(ActiveScene(), "Next");
}

TEST_F(SceneLoaderTest, TheAssetsFormSaysSoAndHidesTheLoaderWhenDone) {
    // Kept across the load, as a loading overlay over the next scene is.
    runtime().DontDestroyOnLoad(loader->gameObject());
    loader->autoLoadNextSceneOnComplete = true;
    loader->waitTimeToLoad = 0.5f;
    loader->LoadScene("Next", true);
    Seconds(0.25f);
    EXPECT_EQ(value->text().rfind("LOADING Assets...     ", 0), 0u) << value->text();
    EXPECT_TRUE(loader->gameObject()->activeSelf());
    Seconds(0.5f);
    EXPECT_EQ(ActiveScene(), "Next");
    // These reads come after the scene change and rely on the loader having been kept across it.
    EXPECT_EQ(value->text(), "LOADING Assets...     100%");
    EXPECT_FALSE(loader->gameObject()->activeSelf());
}

TEST_F(SceneLoaderTest, AnUnknownSceneIsLoggedAndLeavesTheCurrentOne) {
    const std::string before = ActiveScene();
    // The name is not in the project's scene list, so there is nothing to switch to.
    loader->LoadScene("Nowhere");
    Frames(5);
    EXPECT_EQ(ActiveScene(), before);
    EXPECT_GT(log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
