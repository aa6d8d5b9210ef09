/*
 * Runs scene loads that are spread over frames and checks what can be seen between them.
 * LoadSceneAsync returns an operation, Frames drives it, and the tests watch its progress, the
 * active scene and the journal of lifecycle events. Loading climbs to 0.9, waits there if
 * activation is held back, and swaps the scenes in a single frame once allowed. Failed loads, and
 * one whose runtime goes away, must still end as done.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace contenttest {
namespace {

using engine::GameObject;
using engine::SceneManager;

class AsyncSceneLoadTest : public ContentTest {};

TEST_F(AsyncSceneLoadTest, ProgressesOverFramesHoldsAtNinetyPercentThenActivates) {
    GameObject* old = Make("Old");
    old->AddComponent<ContentProbe>();
    engine::Handle<GameObject> oldHandle(old);
    GameObject* keeper = Make("Keeper");
    keeper->AddComponent<ContentProbe>();
    runtime().DontDestroyOnLoad(keeper);
    engine::Scene* before = SceneManager::GetActiveScene();
    // Drops the wake-up events of Old and Keeper, so the journal holds just what the load causes.
    Journal().clear();

    auto op = SceneManager::LoadSceneAsync("Level");
    ASSERT_NE(op, nullptr);
    op->SetAllowSceneActivation(false);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);

    // Nine roots: reading, three batches of roots and resolving, one step a frame.
    std::vector<float> seen;
    // Stops after 20 frames if progress stalls; the checks below then fail instead of the test
    // hanging.
    for (int frame = 0; frame < 20 && op->progress() < 0.9f; ++frame) {
        Frames(1);
        seen.push_back(op->progress());
    }
    ASSERT_GE(seen.size(), 4u) << ::testing::PrintToString(seen);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_FLOAT_EQ(seen.back(), 0.9f);

    // Held: nothing of the new scene is visible or awake, the old scene runs on.
    Frames(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene(), before);
    EXPECT_EQ(GameObject::Find("L0"), nullptr);
    EXPECT_TRUE(old->activeInHierarchy());
    // Objects of the loading scene have names that begin with L, so an entry starting with L would
    // mean one woke early.
    for (const std::string& e : Journal()) EXPECT_EQ(e.rfind("L", 0), std::string::npos) << e;

    Journal().clear();
    op->SetAllowSceneActivation(true);
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    engine::Scene* scene = SceneManager::GetActiveScene();
    EXPECT_EQ(scene->name(), "Level");
    EXPECT_EQ(scene->buildIndex(), 1);
    EXPECT_FALSE(oldHandle);
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    EXPECT_TRUE(keeper->activeInHierarchy());

    // The old scene goes first, then the new one wakes root by root in file order.
    std::vector<std::string> expected = {"Old.OnDisable", "Old.OnDestroy"};
    // L0 to L8 each carry a tracker; L8 also has a probe, which wakes after it. Comparing the
    // whole list also shows that Keeper got no events.
    for (int i = 0; i < 9; ++i) {
        expected.push_back("L" + std::to_string(i) + ".Tracker.Awake");
        expected.push_back("L" + std::to_string(i) + ".Tracker.OnEnable");
    }
    expected.push_back("L8.Awake");
    expected.push_back("L8.OnEnable");
    EXPECT_EQ(Journal(), expected);

    auto* probe = GameObject::Find("L8")->GetComponent<ContentProbe>();
    EXPECT_EQ(probe->target.Get(), GameObject::Find("L0"));
    ASSERT_NE(probe->prefab.Get(), nullptr);
    EXPECT_TRUE(probe->prefab->IsTemplate());
}

TEST_F(AsyncSceneLoadTest, RunsWhileTheGameIsPausedByTimeScale) {
    engine::Time::SetTimeScale(0.0f);
    auto op = SceneManager::LoadSceneAsync(0);
    Frames(10);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Start");
}

TEST_F(AsyncSceneLoadTest, LoadsQueueOneAfterAnother) {
    auto level = SceneManager::LoadSceneAsync("Level");
    auto start = SceneManager::LoadSceneAsync("Start");
    for (int i = 0; i < 30 && !start->isDone(); ++i) {
        Frames(1);
        // While the first load is unfinished the second must not have begun, so its progress is
        // exactly 0.
        if (!level->isDone()) {
            EXPECT_FLOAT_EQ(start->progress(), 0.0f);
        }
    }
    EXPECT_TRUE(level->isDone());
    EXPECT_TRUE(start->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Start");
    int levels = 0;
    // Adds 1 for a scene named Level. The sum must be 0, because activating Start replaces Level.
    for (const auto& s : runtime().Scenes()) levels += s->name() == "Level";
    EXPECT_EQ(levels, 0);
}

TEST_F(AsyncSceneLoadTest, FailuresAreDoneAtOnceOrAfterReadingAndChangeNothing) {
    TempAssets& assets = UseTempAssets();
    assets.Write("scenes/Start.json",
                 R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Nope"}]}]})");
    engine::Scene* before = SceneManager::GetActiveScene();

    auto unknown = SceneManager::LoadSceneAsync("Nowhere");
    ASSERT_NE(unknown, nullptr);
    // An unknown name needs no frame to fail: the operation comes back not null but already done.
    EXPECT_TRUE(unknown->isDone());
    EXPECT_TRUE(unknown->failed());
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error,
                               "ProjectSettings.json: /scenes: no scene named 'Nowhere' in the build list"));

    auto broken = SceneManager::LoadSceneAsync("Start");
    size_t scenesWhileLoading = 0;
    for (int i = 0; i < 10 && !broken->isDone(); ++i) {
        Frames(1);
        // Remembers the largest scene count during loading. It must exceed the final count, which
        // shows that the half-built scene existed and was removed.
        scenesWhileLoading = std::max(scenesWhileLoading, runtime().Scenes().size());
    }
    EXPECT_TRUE(broken->failed());
    EXPECT_EQ(
        broken->result().Lines(),
        std::vector<std::string>{"scenes/Start.json: /objects/1/components/0/type: unknown component type 'Nope'"});
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error,
                               "scenes/Start.json: /objects/1/components/0/type: unknown component type 'Nope'"));
    EXPECT_EQ(SceneManager::GetActiveScene(), before);
    EXPECT_LT(runtime().Scenes().size(), scenesWhileLoading);
    for (const auto& s : runtime().Scenes()) EXPECT_NE(s->name(), "Start");
}

TEST_F(AsyncSceneLoadTest, AnOperationOutlivesItsRuntime) {
    std::shared_ptr<engine::AsyncOperation> op;
    {
        // The inner runtime takes over while it lives, so the load belongs to it. Destroying it in
        // mid-load must finish the operation as failed, since the shared pointer outlives the
        // engine that would have driven it.
        engine::Runtime inner;
        op = SceneManager::LoadSceneAsync("Level");
        inner.RunFrames(1);
        EXPECT_FALSE(op->isDone());
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    // The outer engine still loads scenes of its own.
    EXPECT_TRUE(SceneManager::LoadScene("Start").ok());
}

}  // namespace
}  // namespace contenttest
