/*
 * Checks looking up assets by path: JSON data, templates and generated art all come through
 * Resources, and the same name gives the same object again. Generated art is cached by
 * ArtRegistry, which the tests reach both directly and through Resources. Equal pointers are the
 * proof of sharing throughout, and a counter in the test generator confirms that it ran once.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/content/ArtRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/JsonAsset.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"

namespace contenttest {
namespace {

using engine::ArtRegistry;
using engine::JsonAsset;
using engine::Object;
using engine::Resources;

class ResourcesTest : public ContentTest {};

// Compares pointers, so a second load that parsed the file again into a new object would fail.
TEST_F(ResourcesTest, JsonAssetsLoadOnceWithTheirFileName) {
    const JsonAsset* tuning = Resources::LoadJson("data/Tuning");
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(tuning->name(), "Tuning");
    EXPECT_EQ(tuning->File(), "data/Tuning.json");
    EXPECT_EQ(tuning->Data().at("lanes").size(), 3u);
    EXPECT_EQ(Resources::LoadJson("data/Tuning"), tuning);
    EXPECT_EQ(Resources::Load<JsonAsset>("data/Tuning"), tuning);
}

// Separates an asset that is not there, which gives null without an error, from a broken file or a
// path that leads out, which give null and a logged error.
TEST_F(ResourcesTest, MissingAssetsAreNoneQuietlyAndBrokenOnesAreLogged) {
    TempAssets& assets = UseTempAssets();
    assets.Write("Broken.json", "{\"a\": }");
    EXPECT_EQ(Resources::Load("GameConfigs"), nullptr);
    EXPECT_EQ(Resources::LoadJson("GameConfigs"), nullptr);
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);

    EXPECT_EQ(Resources::LoadJson("Broken"), nullptr);
    EXPECT_TRUE(log().ContainsSubstring(engine::LogLevel::Error, "Broken.json: invalid JSON: parse error at line 1"));
    log().Clear();
    EXPECT_EQ(Resources::Load("../Secret"), nullptr);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "the path '../Secret' leaves the assets folder"));
}

TEST_F(ResourcesTest, ArtIsMadeOnceAndShared) {
    // The counter and the cache outlive a single test, so both are reset. With a quad still cached
    // the generator would not run, and the count would be 0 instead of 1.
    QuadGenerations() = 0;
    ArtRegistry::ClearCache();
    auto* quad = ArtRegistry::Get<engine::Mesh>("test_quad");
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(Resources::Load("test_quad"), quad);
    // The mesh field of a template is a third way to the same cached quad.
    EXPECT_EQ(engine::ContentLibrary::Template("Car")->GetComponent<ContentProbe>()->mesh.Get(), quad);
    EXPECT_EQ(QuadGenerations(), 1);

    std::string problem;
    EXPECT_EQ(ArtRegistry::Get("test_nothing", &problem), nullptr);
    EXPECT_EQ(problem, "the art generator 'test_nothing' made nothing");
    EXPECT_EQ(ArtRegistry::Get("no_such_art", &problem), nullptr);
    EXPECT_EQ(problem, "no art generator named 'no_such_art'");

    // Replacing a generator drops what the old one made.
    EXPECT_TRUE(ArtRegistry::Register("test_replaceable", [] { return std::make_unique<engine::Mesh>("first"); }));
    // A handle rather than a raw pointer, because the mesh is about to be destroyed and the test
    // must still be able to ask about it.
    engine::Handle<engine::Mesh> first(ArtRegistry::Get<engine::Mesh>("test_replaceable"));
    ASSERT_TRUE(first);
    // Register returns false when the name was already taken, yet the new generator does take
    // over.
    EXPECT_FALSE(ArtRegistry::Register("test_replaceable", [] { return std::make_unique<engine::Mesh>("second"); }));
    EXPECT_FALSE(first);
    EXPECT_EQ(ArtRegistry::Get("test_replaceable")->name(), "second");
}

TEST_F(ResourcesTest, LoadAllListsAFolderByFileName) {
    std::vector<Object*> all = Resources::LoadAll("avatars");
    ASSERT_EQ(all.size(), 3u);
    // a_info.json (data), b_generated (art registered under the folder), c_pic.json (names art).
    ASSERT_NE(dynamic_cast<JsonAsset*>(all[0]), nullptr);
    EXPECT_EQ(all[0]->name(), "a_info");
    EXPECT_EQ(all[1], ArtRegistry::Get("avatars/b_generated"));
    EXPECT_EQ(all[2], ArtRegistry::Get("avatar_pic"));
    // A slash at the end is accepted. The typed form leaves out a_info, which is data and not a
    // mesh, so two of the three remain.
    EXPECT_EQ(Resources::LoadAll<engine::Mesh>("avatars/").size(), 2u);
    EXPECT_EQ(Resources::Load("avatars/c_pic"), ArtRegistry::Get("avatar_pic"));

    std::vector<Object*> templates = Resources::LoadAll("templates");
    ASSERT_EQ(templates.size(), 3u);
    EXPECT_EQ(templates[0], engine::ContentLibrary::Template("Car"));
    EXPECT_EQ(templates[2], engine::ContentLibrary::Template("Wheel"));

    EXPECT_TRUE(Resources::LoadAll("no_such_folder").empty());
    // A missing folder and one outside the assets both give an empty list, but only the second
    // logs an error.
    EXPECT_TRUE(Resources::LoadAll("..").empty());
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "the path '..' leaves the assets folder"));
}

}  // namespace
}  // namespace contenttest
