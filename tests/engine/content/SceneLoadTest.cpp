/*
 * Loads the test content's Start scene and checks what comes out: the objects and their
 * properties, references between them, the order in which they wake and what happens to the scene
 * that was there before. The later tests cover loads that are refused, the build list and
 * validation without waking anything. The expected values mirror the files of the test content, so
 * the two have to change together. Lifecycle order is read from the shared journal, and handles
 * show whether an object has been destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ContentFixture.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/JsonAsset.h"
#include "engine/content/SceneManager.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace contenttest {
namespace {

using engine::GameObject;
using engine::SceneManager;
using engine::Vector3;

// Finds a descendant by a path such as "Body/Light". Gives null for a null object or a path that
// leads nowhere, so a wrong path fails an expectation instead of crashing here.
GameObject* Child(GameObject* go, std::string_view path) {
    engine::Transform* t = go ? go->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

// Looks at root objects only and returns the first of that name, or null. Unlike a search by path
// it also finds inactive roots such as Camera.
GameObject* Root(engine::Scene* scene, std::string_view name) {
    for (GameObject* r : scene->RootObjects())
        if (r->name() == name) return r;
    return nullptr;
}

class SceneLoadTest : public ContentTest {};

TEST_F(SceneLoadTest, LoadsObjectsWithTheirPropertiesAndFields) {
    engine::LoadResult r = SceneManager::LoadScene("Start");
    ASSERT_TRUE(r.ok()) << ::testing::PrintToString(r.Lines());
    engine::Scene* scene = SceneManager::GetActiveScene();
    ASSERT_EQ(scene->name(), "Start");
    EXPECT_EQ(scene->buildIndex(), 0);
    EXPECT_TRUE(scene->isLoaded());
    // Stops the test if the count is wrong, since the next lines index the list. The order of the
    // roots is part of what is checked.
    ASSERT_EQ(scene->RootObjects().size(), 3u);
    EXPECT_EQ(scene->RootObjects()[0]->name(), "Manager");
    EXPECT_EQ(scene->RootObjects()[1]->name(), "Player");
    EXPECT_EQ(scene->RootObjects()[2]->name(), "Camera");

    GameObject* player = Root(scene, "Player");
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_EQ(player->layer(), engine::LayerMask::NameToLayer("Player"));
    EXPECT_TRUE(player->activeInHierarchy());
    Vector3 p = player->transform()->localPosition();
    EXPECT_FLOAT_EQ(p.z, 2.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_NEAR(player->transform()->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(player->transform()->localScale().x, 2.0f);
    GameObject* body = Child(player, "Body");
    ASSERT_NE(body, nullptr);
    // Given as a number, while Player's layer above is looked up by name.
    EXPECT_EQ(body->layer(), 11);
    GameObject* light = Child(player, "Body/Light");
    ASSERT_NE(light, nullptr);
    EXPECT_FALSE(light->activeSelf());
    // The tag of an object for which none other is set.
    EXPECT_EQ(light->tag(), "Untagged");

    GameObject* camera = Root(scene, "Camera");
    EXPECT_FALSE(camera->activeSelf());
    auto* camTracker = camera->GetComponent<ContentTracker>();
    ASSERT_NE(camTracker, nullptr);
    EXPECT_EQ(camTracker->id, 9);
    // A component's own switch, separate from the inactive object it sits on.
    EXPECT_FALSE(camTracker->enabled());

    auto* probe = Root(scene, "Manager")->GetComponent<ContentProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 3);
    EXPECT_FLOAT_EQ(probe->speed, 12.5f);
    EXPECT_EQ(probe->label, "boss");
    EXPECT_TRUE(probe->flag);
    EXPECT_FLOAT_EQ(probe->offset.y, 2.0f);
    EXPECT_FLOAT_EQ(probe->tint.r, 1.0f);
    // The alpha is 128 out of 255, about 0.502, so it is compared with that fraction and not with
    // 0.5.
    EXPECT_NEAR(probe->tint.a, 128.0f / 255.0f, 1e-6f);
}

// Covers each kind of target: an object, a component, a transform, entries of lists and records, a
// template, art and a JSON asset.
TEST_F(SceneLoadTest, ReferencesResolveToObjectsComponentsChildrenAssetsAndArt) {
    ASSERT_TRUE(SceneManager::LoadScene("Start").ok());
    engine::Scene* scene = SceneManager::GetActiveScene();
    GameObject* manager = Root(scene, "Manager");
    GameObject* player = Root(scene, "Player");
    GameObject* camera = Root(scene, "Camera");
    auto* probe = manager->GetComponent<ContentProbe>();

    EXPECT_EQ(probe->target.Get(), Child(player, "Body/Light"));
    EXPECT_EQ(probe->peer.Get(), player->GetComponent<ContentProbe>());
    EXPECT_EQ(probe->anchor.Get(), Child(player, "Body")->transform());
    EXPECT_EQ(probe->tracker.Get(), player->GetComponent<ContentTracker>());
    // The two probes point at each other, so no order of loading could fill both at once. Both
    // must exist before the references are resolved.
    EXPECT_EQ(player->GetComponent<ContentProbe>()->peer.Get(), probe);

    ASSERT_EQ(probe->targets.size(), 3u);
    EXPECT_EQ(probe->targets[0].Get(), player);
    // The empty entry keeps its place in the list, so Camera stays at index 2. WasAssigned tells a
    // handle that was never set from one whose object has since gone.
    EXPECT_FALSE(probe->targets[1].WasAssigned());
    EXPECT_EQ(probe->targets[2].Get(), camera);

    EXPECT_FLOAT_EQ(probe->record.weight, 0.5f);
    EXPECT_EQ(probe->record.link.Get(), camera);
    ASSERT_EQ(probe->records.size(), 2u);
    EXPECT_EQ(probe->records[0].link.Get(), Child(player, "Body"));
    EXPECT_FLOAT_EQ(probe->records[1].weight, 2.0f);
    EXPECT_FALSE(probe->records[1].link.WasAssigned());

    GameObject* car = probe->prefab.Get();
    ASSERT_NE(car, nullptr);
    // The reference gives the template itself and not a copy placed in the scene.
    EXPECT_TRUE(car->IsTemplate());
    EXPECT_EQ(car, engine::ContentLibrary::Template("Car"));

    ASSERT_NE(probe->mesh.Get(), nullptr);
    EXPECT_EQ(probe->mesh->vertexCount(), 4);
    ASSERT_NE(probe->config.Get(), nullptr);
    EXPECT_EQ(probe->config->Data().at("maxSpeed").get<int>(), 180);
    EXPECT_EQ(probe->config->File(), "data/Tuning.json");
}

// Awake and OnEnable run in pairs, component by component, within LoadScene itself. Camera is
// inactive and so does not appear.
TEST_F(SceneLoadTest, ObjectsWakeInFileOrderAfterEveryReferenceIsSet) {
    ASSERT_TRUE(SceneManager::LoadScene("Start").ok());
    // Inactive objects do not wake; the rest wake root by root, each object's components in order.
    std::vector<std::string> expected = {"Manager.Awake",   "Manager.OnEnable",     "Player.Awake",
                                         "Player.OnEnable", "Player.Tracker.Awake", "Player.Tracker.OnEnable"};
    EXPECT_EQ(Journal(), expected);
    // Start waits for the first frame. Only the two probes add an entry, as the tracker does not
    // override Start.
    Frames(1);
    expected.push_back("Manager.Start");
    expected.push_back("Player.Start");
    EXPECT_EQ(Journal(), expected);
}

// Follows the old scene through its stages: switched off during the load, its objects destroyed by
// the end of one frame, and the scene itself gone after two.
TEST_F(SceneLoadTest, ReplacesThePreviousSceneAndKeepsDontDestroyOnLoadObjects) {
    GameObject* old = Make("Old");
    old->AddComponent<ContentProbe>();
    GameObject* keeper = Make("Keeper");
    keeper->AddComponent<ContentProbe>();
    runtime().DontDestroyOnLoad(keeper);
    // `old` may be used until the next frame has run; after that only the handle can tell that the
    // object is gone.
    engine::Handle<GameObject> oldHandle(old);
    engine::Scene* previous = SceneManager::GetActiveScene();
    // Drops the Awake and OnEnable entries of the two objects made above, so the first entry left
    // is the first effect of the load.
    Journal().clear();

    ASSERT_TRUE(SceneManager::LoadScene("Start").ok());
    // Switched off at once (before the new scene wakes), destroyed at the end of the frame.
    ASSERT_FALSE(Journal().empty());
    // Being first shows that the old objects are switched off before the new ones wake.
    EXPECT_EQ(Journal().front(), "Old.OnDisable");
    EXPECT_FALSE(old->activeInHierarchy());
    EXPECT_EQ(GameObject::Find("Old"), nullptr);
    Frames(1);
    EXPECT_FALSE(oldHandle);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Old.OnDestroy"), 1);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Keeper.OnDestroy"), 0);
    Frames(1);
    // `previous` may dangle by now, so it is only compared and never followed.
    for (const auto& s : runtime().Scenes()) EXPECT_NE(s.get(), previous);
    EXPECT_EQ(keeper, GameObject::Find("Keeper"));
    EXPECT_TRUE(keeper->activeInHierarchy());

    // Loading again gives fresh objects and drops the first copy of the scene.
    GameObject* firstManager = GameObject::Find("Manager");
    engine::Handle<GameObject> firstHandle(firstManager);
    // Loads by build index, which is 0 for Start, so the second load also covers that way in.
    ASSERT_TRUE(SceneManager::LoadScene(0).ok());
    Frames(2);
    EXPECT_FALSE(firstHandle);
    EXPECT_NE(GameObject::Find("Manager"), nullptr);
    int named = 0;
    for (const auto& s : runtime().Scenes()) named += s->name() == "Start";
    // Counts by name, since the first copy and the new one are both called "Start". Two would mean
    // the first had stayed.
    EXPECT_EQ(named, 1);
}

// Each refused load must give one error, in the result and in the log, and leave the running scene
// as it was.
TEST_F(SceneLoadTest, UnknownSceneNamesAndIndicesChangeNothing) {
    GameObject* old = Make("Old");
    engine::Scene* before = SceneManager::GetActiveScene();
    size_t sceneCount = runtime().Scenes().size();
    struct Case {
        // A plain function pointer is enough because the lambdas below capture nothing.
        engine::LoadResult (*load)();
        const char* line;
    };
    // "Nowhere" is not in the build list at all. "Missing" is listed but has no scene file, so it
    // gets past the first check and fails on the file instead.
    const Case cases[] = {
        {[] { return SceneManager::LoadScene("Nowhere"); },
         "ProjectSettings.json: /scenes: no scene named 'Nowhere' in the build list"},
        {[] { return SceneManager::LoadScene(7); },
         "ProjectSettings.json: /scenes: no scene with build index 7 (the build list has 3)"},
        {[] { return SceneManager::LoadScene(-1); },
         "ProjectSettings.json: /scenes: no scene with build index -1 (the build list has 3)"},
        {[] { return SceneManager::LoadScene("Missing"); }, "scenes/Missing.json: file not found"},
    };
    for (const Case& c : cases) {
        log().Clear();
        engine::LoadResult r = c.load();
        EXPECT_FALSE(r.ok()) << c.line;
        EXPECT_EQ(r.Lines(), std::vector<std::string>{c.line});
        EXPECT_TRUE(log().Contains(engine::LogLevel::Error, c.line)) << c.line;
        EXPECT_EQ(SceneManager::GetActiveScene(), before);
        EXPECT_EQ(runtime().Scenes().size(), sceneCount);
        EXPECT_TRUE(old->activeInHierarchy());
    }
}

TEST_F(SceneLoadTest, BuildListComesFromTheProjectSettings) {
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
    EXPECT_EQ(SceneManager::GetSceneNameByBuildIndex(1), "Level");
    // The list has three entries, so 3 is the first index past its end and gives an empty name,
    // not an error.
    EXPECT_EQ(SceneManager::GetSceneNameByBuildIndex(3), "");
}

// Validation goes through the same references and fields as a load but must end with no new scene
// and no journal entry. SceneObjectCount leaves out the template library, so templates read along
// the way do not count here.
TEST_F(SceneLoadTest, ValidateBuildsWithoutWakingAndLeavesNothing) {
    size_t scenes = runtime().Scenes().size();
    size_t objects = SceneObjectCount();
    engine::LoadResult r = SceneManager::ValidateScene("Start");
    EXPECT_TRUE(r.ok()) << ::testing::PrintToString(r.Lines());
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(runtime().Scenes().size(), scenes);
    EXPECT_EQ(SceneObjectCount(), objects);
}

}  // namespace
}  // namespace contenttest
