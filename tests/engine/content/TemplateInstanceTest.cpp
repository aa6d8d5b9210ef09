/*
 * Checks scene entries that place a copy of a template through the key "instance". Each test
 * writes its own template and scene into a temporary assets folder, loads the scene and then looks
 * objects up by path. The entry's own name, tag, transform and children go on top of the copy, and
 * references have to work both within the copy and from the scene into it.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace contenttest {
namespace {

using engine::GameObject;
using engine::SceneManager;

// Has no name, so it is known by its file name, Kart. The reference "Body/Wheel" starts at the
// template's root, which lets it hold for each copy whatever that is called.
constexpr const char* KART = R"({
  "tag": "Traffic",
  "components": [{"type": "ContentProbe", "fields": {"speed": 3, "target": {"ref": "Body/Wheel"}}}],
  "children": [{"name": "Body", "children": [{"name": "Wheel"}]}]
})";

// Finds an object of the active scene by a path that begins with a root's name. For
// "Level/Player/Body" the root "Level" matches and "Player/Body" is searched below it. If that
// finds nothing, the next root is tried; null means no match.
GameObject* Find(std::string_view path) {
    for (GameObject* root : SceneManager::GetActiveScene()->RootObjects()) {
        if (path == root->name()) return root;
        std::string_view rest = path;
        // The length is checked before the character after the name is read. Requiring a slash
        // there keeps a root "Level" from matching "Level2/Player".
        if (rest.substr(0, root->name().size()) == root->name() && rest.size() > root->name().size() &&
            rest[root->name().size()] == '/') {
            engine::Transform* t = root->transform()->Find(rest.substr(root->name().size() + 1));
            if (t) return t->gameObject();
        }
    }
    return nullptr;
}

class TemplateInstanceTest : public ContentTest {};

TEST_F(TemplateInstanceTest, ACopyOfATemplateBecomesAChildWithTheEntrysOverrides) {
    TempAssets& assets = UseTempAssets();
    assets.Write("templates/Kart.json", KART);
    assets.Write("scenes/Start.json", R"({"objects": [
      {"name": "Level", "children": [
        {"instance": "Kart", "name": "Player", "tag": "Player", "transform": {"position": [1, 0, 5]},
         "children": [{"name": "Extra"}]},
        {"instance": "Kart"}
      ]},
      {"name": "Watcher", "components": [{"type": "ContentProbe", "fields": {"target": {"ref": "Level/Player/Body/Wheel"}}}]}
    ]})");
    // Drops what was recorded before, since the check at the end looks at the first line.
    Journal().clear();
    engine::LoadResult r = SceneManager::LoadScene("Start");
    ASSERT_TRUE(r.ok()) << ::testing::PrintToString(r.Lines());

    GameObject* player = Find("Level/Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_FLOAT_EQ(player->transform()->localPosition().z, 5.0f);
    EXPECT_NE(Find("Level/Player/Extra"), nullptr);
    EXPECT_NE(Find("Level/Kart"), nullptr) << "an instance without a name keeps the template's";

    // The copy's own references point into the copy; the scene's references reach into it.
    auto* probe = player->GetComponent<ContentProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_FLOAT_EQ(probe->speed, 3.0f);
    EXPECT_EQ(probe->target.Get(), Find("Level/Player/Body/Wheel"));
    // The scene's path uses the name given to the instance, Player, so references must be resolved
    // after that name is applied.
    EXPECT_EQ(Find("Watcher")->GetComponent<ContentProbe>()->target.Get(), Find("Level/Player/Body/Wheel"));
    EXPECT_TRUE(player->activeInHierarchy());
    // Nothing woke while the file was half read: every Awake comes after the load's references.
    ASSERT_FALSE(Journal().empty());
    // Level and the template's children have no components, so the probe on the first kart is the
    // first to wake, and under its new name.
    EXPECT_EQ(Journal().front(), "Player.Awake");
}

TEST_F(TemplateInstanceTest, MistakesNameTheEntry) {
    TempAssets& assets = UseTempAssets();
    // The template has to exist, so that the second case fails because of where the instance
    // stands and not because the name is unknown.
    assets.Write("templates/Kart.json", KART);
    struct Case {
        const char* scene;
        const char* line;
    } cases[] = {
        {R"({"objects": [{"name": "L", "children": [{"instance": "Nope"}]}]})",
         "scenes/Start.json: /objects/0/children/0/instance: no usable template 'Nope'"},
        {R"({"objects": [{"instance": "Kart"}]})",
         "scenes/Start.json: /objects/0/instance: a template instance must be a child object of a scene"},
        {R"({"objects": [{"name": "L", "children": [{"instance": 3}]}]})",
         "scenes/Start.json: /objects/0/children/0/instance: expected a template name"},
    };
    for (const Case& c : cases) {
        // Overwrites the same file each time; every load reads it afresh.
        assets.Write("scenes/Start.json", c.scene);
        engine::LoadResult r = SceneManager::LoadScene("Start");
        EXPECT_FALSE(r.ok()) << c.scene;
        bool found = false;
        // Looks for the expected text within any reported line, so further messages do not fail
        // the test.
        for (const std::string& line : r.Lines()) found = found || line.find(c.line) != std::string::npos;
        EXPECT_TRUE(found) << c.scene << "\n" << ::testing::PrintToString(r.Lines());
    }
}

}  // namespace
}  // namespace contenttest
