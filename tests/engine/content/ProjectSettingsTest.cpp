/*
 * Checks how ProjectSettings.json turns into layer names, tags, the fixed time step, the collision
 * matrix, the build list and links. The first tests read the settings that the fixture has already
 * loaded, while later ones switch to an empty temporary folder, write their own file and call
 * Load. Load returns its errors and still applies the entries that are right, so those tests look
 * at both the messages and the resulting settings. The last test loads the game's real settings
 * instead.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ContentFixture.h"
#include "engine/content/AssetPaths.h"
#include "engine/content/ProjectSettings.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"

namespace contenttest {
namespace {

using engine::LayerMask;
using engine::LoadResult;
using engine::ProjectSettings;

class ProjectSettingsTest : public ContentTest {};

// The values come from the test content's settings, loaded by the fixture before the test body
// runs.
TEST_F(ProjectSettingsTest, LoadingAppliesLayerNamesAndTheFixedStep) {
    // Differs from the 0.02 that applies without a valid setting, so it proves that the file's
    // value reached Time.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.025f);
    EXPECT_EQ(LayerMask::NameToLayer("Player"), 10);
    EXPECT_EQ(LayerMask::LayerToName(12), "Road");
    // A mask has one bit for each layer number: Player is 10 and Traffic is 11, so the result is
    // 1024 + 2048 = 3072.
    EXPECT_EQ(LayerMask::GetMask("Player", "Traffic"), (1u << 10) | (1u << 11));
    const ProjectSettings& s = ProjectSettings::Current();
    EXPECT_TRUE(s.HasTag("Traffic"));
    EXPECT_FALSE(s.HasTag("Boss"));
    EXPECT_EQ(s.BuildIndexOf("Level"), 1);
    // An unknown scene gives -1, which cannot be mistaken for a build index, as those start at 0.
    EXPECT_EQ(s.BuildIndexOf("Nowhere"), -1);
}

// Two pairs are switched off in the test settings; each other pair of the 32 layers must collide.
TEST_F(ProjectSettingsTest, TheCollisionMatrixIsSymmetricAndOnlyDropsTheListedPairs) {
    ProjectSettings& s = ProjectSettings::Current();
    const int player = s.LayerIndex("Player"), water = s.LayerIndex("Water"), bonus = s.LayerIndex("Bonus");
    EXPECT_FALSE(s.LayersCollide(player, water));
    EXPECT_FALSE(s.LayersCollide(water, player));
    // A layer can also be set not to collide with itself.
    EXPECT_FALSE(s.LayersCollide(bonus, bonus));
    EXPECT_TRUE(s.LayersCollide(player, bonus));
    EXPECT_TRUE(s.LayersCollide(player, player));
    EXPECT_TRUE(s.LayersCollide(0, 31));
    // Layer numbers outside 0 to 31 collide with nothing and are accepted as arguments; -1 is also
    // what LayerIndex returns for an unknown name.
    EXPECT_FALSE(s.LayersCollide(-1, 0));
    EXPECT_FALSE(s.LayersCollide(0, 32));
    // All bits are set but the one for Player, so the mask agrees with the pair queries above.
    EXPECT_EQ(s.CollisionMask(water), ~(1u << player));
    // Goes through all 1024 ordered pairs. A pair of two different layers counts twice, once in
    // each order, and a layer paired with itself counts once, which gives 2 + 1 = 3.
    int disabled = 0;
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b) disabled += !s.LayersCollide(a, b);
    EXPECT_EQ(disabled, 3);  // (Player, Water), (Water, Player), (Bonus, Bonus)
    // Set in one order and read in the other, so a change must keep the matrix symmetric.
    s.SetLayersCollide(player, water, true);
    EXPECT_TRUE(s.LayersCollide(water, player));
}

TEST_F(ProjectSettingsTest, MistakesAreReportedAndTheRestStillApplies) {
    TempAssets& assets = UseTempAssets(false);
    // The position in "layers" is the layer number, so "Cars" after eight entries is layer 8.
    // Empty strings leave a number without a name and are no error, unlike the empty tag.
    assets.Write("ProjectSettings.json", R"({
        "layers": ["Default", 4, "", "", "Default", "", "", "", "Cars"],
        "tags": ["Player", ""],
        "fixedTimestep": 0,
        "scenes": ["A", 3],
        "ignoredCollisions": [["Cars", "Lava"], ["Cars"]],
        "gravity": -9.81
    })");
    LoadResult r = ProjectSettings::Load();
    // The lines follow the keys by name, except that the ignored collisions come last. Their
    // entries name layers, which are listed under another key.
    EXPECT_EQ(r.Lines(), (std::vector<std::string>{
                             "ProjectSettings.json: /fixedTimestep: expected a number of seconds above 0",
                             "ProjectSettings.json: /gravity: unknown key 'gravity'",
                             "ProjectSettings.json: /layers/1: expected a string",
                             "ProjectSettings.json: /layers/4: the layer name 'Default' is used twice",
                             "ProjectSettings.json: /scenes/1: expected a scene name",
                             "ProjectSettings.json: /tags/1: expected a tag name",
                             "ProjectSettings.json: /ignoredCollisions/0/1: unknown layer 'Lava'",
                             "ProjectSettings.json: /ignoredCollisions/1: expected a pair of layer names",
                         }));
    const ProjectSettings& s = ProjectSettings::Current();
    EXPECT_EQ(s.LayerIndex("Cars"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Cars"), 8);
    // "UI" is layer 5 by default, but this file has an empty name there, so the built-in name is
    // gone.
    EXPECT_EQ(LayerMask::NameToLayer("UI"), -1);
    // Present although the file does not list it.
    EXPECT_TRUE(s.HasTag("Untagged"));
    EXPECT_TRUE(s.HasTag("Player"));
    EXPECT_EQ(s.BuildScenes(), std::vector<std::string>{"A"});
    // The refused 0 leaves the default step, not the 0.025 that the fixture had loaded before.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
}

// Load is not called here, so switching to the empty folder must itself replace the settings
// loaded earlier.
TEST_F(ProjectSettingsTest, AFolderWithoutSettingsGetsTheDefaults) {
    UseTempAssets(false);
    const ProjectSettings& s = ProjectSettings::Current();
    EXPECT_EQ(s.LayerName(0), "Default");
    EXPECT_EQ(s.LayerName(5), "UI");
    EXPECT_EQ(s.LayerIndex("Player"), -1);
    EXPECT_EQ(s.Tags(), std::vector<std::string>{"Untagged"});
    EXPECT_TRUE(s.BuildScenes().empty());
    EXPECT_TRUE(s.LayersCollide(3, 4));
}

// The links go to the desktop's opener, so only web addresses are kept; each other entry is
// refused with its file and pointer, and the rest still apply.
TEST_F(ProjectSettingsTest, LinksKeepOnlyWebAddresses) {
    TempAssets& assets = UseTempAssets(false);
    // The raw string needs the delimiter j because the "help" value contains a closing parenthesis
    // followed by a quote, which would end a plain R"( string.
    assets.Write("ProjectSettings.json", R"j({
        "links": {"rate": "https://example.org/rate", "moreGames": "http://example.org/games",
                  "privacy": "file:///etc/passwd", "help": "javascript:alert(1)", "news": 7,
                  "shop": "HTTPS://upper.example", "blank": "", "sneaky": " https://x.example"},
        "scenes": ["A"]
    })j");
    LoadResult r = ProjectSettings::Load();
    EXPECT_EQ(r.Lines(), (std::vector<std::string>{
                             "ProjectSettings.json: /links/blank: expected an http:// or https:// address",
                             "ProjectSettings.json: /links/help: expected an http:// or https:// address",
                             "ProjectSettings.json: /links/news: expected an http:// or https:// address",
                             "ProjectSettings.json: /links/privacy: expected an http:// or https:// address",
                             "ProjectSettings.json: /links/shop: expected an http:// or https:// address",
                             "ProjectSettings.json: /links/sneaky: expected an http:// or https:// address",
                         }));
    const ProjectSettings& s = ProjectSettings::Current();
    EXPECT_EQ(s.Link("rate"), "https://example.org/rate");
    EXPECT_EQ(s.Link("moreGames"), "http://example.org/games");
    // A refused link reads the same as one that was never listed, namely as an empty string. The
    // last name, "unknown", is the unlisted one.
    for (const char* refused : {"privacy", "help", "news", "shop", "blank", "sneaky", "unknown"})
        EXPECT_EQ(s.Link(refused), "") << refused;
    EXPECT_EQ(s.BuildScenes(), std::vector<std::string>{"A"});

    // With the wrong type for the whole value there is one error for "links" and none for its
    // entries.
    assets.Write("ProjectSettings.json", R"({"links": ["https://example.org"]})");
    EXPECT_EQ(ProjectSettings::Load().Lines(),
              std::vector<std::string>{"ProjectSettings.json: /links: expected an object of link names and addresses"});
}

// The game's own settings: the layers and tags its code and content rely on.
TEST_F(ProjectSettingsTest, TheGameSettingsLoadCleanly) {
    // Moving the root does not by itself stand in for reading the new file, so Load follows and
    // its result is checked.
    engine::AssetPaths::SetRoot(std::filesystem::path(TR_SOURCE_DIR) / "assets");
    LoadResult r = ProjectSettings::Load();
    EXPECT_TRUE(r.ok()) << ::testing::PrintToString(r.Lines());
    const ProjectSettings& s = ProjectSettings::Current();
    // Pairs of layer number and name. Numbers 3, 6 and 7 and those above 12 are not checked, so
    // they can be named without touching this test.
    const std::pair<int, const char*> layers[] = {
        {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"},    {5, "UI"},
        {8, "Blocks"},  {9, "Bonus"},         {10, "Player"},        {11, "Traffic"}, {12, "Road"}};
    for (const auto& [index, name] : layers) EXPECT_EQ(s.LayerName(index), name);
    for (const char* tag : {"Untagged", "Player", "Traffic", "life", "RivalCar", "MainCamera"})
        EXPECT_TRUE(s.HasTag(tag)) << tag;
    EXPECT_FLOAT_EQ(s.FixedTimestep(), 0.02f);
    // Every scene of the build list has its file.
    EXPECT_FALSE(s.BuildScenes().empty());
    // Catches a scene that was renamed or removed while its entry stayed in the build list.
    for (const std::string& scene : s.BuildScenes())
        EXPECT_TRUE(engine::AssetPaths::IsFile("scenes/" + scene + ".json")) << scene;
}

}  // namespace
}  // namespace contenttest
