/*
 * Checks that a content path is turned into a file below the assets folder or refused with an
 * exact message, also when symbolic links are involved. The test builds a temporary assets folder
 * with links to inside and outside, runs a table of paths through Resolve, then asks the file and
 * folder queries about some of the same links.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ContentFixture.h"
#include "engine/content/AssetPaths.h"

namespace contenttest {
namespace {

using engine::AssetPaths;
namespace fs = std::filesystem;

class AssetPathsTest : public ContentTest {};

TEST_F(AssetPathsTest, PathsStayInsideTheAssetsFolder) {
    TempAssets& assets = UseTempAssets();
    TempAssets outside;
    outside.Write("secret.json", "{}");
    assets.Write("inner/real.json", "{}");
    fs::create_symlink(outside.Root() / "secret.json", assets.Root() / "out.json");
    fs::create_directory_symlink(outside.Root(), assets.Root() / "outdir");
    fs::create_symlink(assets.Root() / "inner" / "real.json", assets.Root() / "alias.json");

    struct Case {
        const char* path;
        bool ok;
        const char* problem;
    };
    // A path may name a file that does not exist. One with '..' is refused even where it would end
    // inside, as 'inner/../real.json' would.
    const Case cases[] = {
        {"inner/real.json", true, ""},
        {"./inner//real.json", true, ""},
        {"alias.json", true, ""},  // a link that stays inside is fine
        {"not/yet/there.json", true, ""},
        {"", false, "the path is empty"},
        {"/etc/passwd", false, "the path '/etc/passwd' is absolute; content paths are relative to the assets folder"},
        {"..", false, "the path '..' leaves the assets folder"},
        {"inner/../../x.json", false, "the path 'inner/../../x.json' leaves the assets folder"},
        {"inner/../real.json", false, "the path 'inner/../real.json' leaves the assets folder"},
        {"out.json", false, "the path 'out.json' leaves the assets folder"},
        {"outdir/secret.json", false, "the path 'outdir/secret.json' leaves the assets folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        fs::path out;
        std::string problem;
        EXPECT_EQ(AssetPaths::Resolve(c.path, out, problem), c.ok);
        EXPECT_EQ(problem, c.problem);
        if (c.ok) {
            // The added slash matters: without it a sibling folder whose name begins with the
            // root's name would pass as inside.
            EXPECT_EQ(out.string().rfind(assets.Root().string() + "/", 0), 0u) << out;
        }
    }
    EXPECT_TRUE(AssetPaths::IsFile("alias.json"));
    EXPECT_FALSE(AssetPaths::IsFile("out.json"));
    EXPECT_TRUE(AssetPaths::IsFolder("inner"));
    // The linked folder does hold a file, but the link leads out, so the listing must come back
    // empty.
    EXPECT_TRUE(AssetPaths::ListFiles("outdir").empty());
    EXPECT_EQ(AssetPaths::ListFiles("inner"), std::vector<std::string>{"real.json"});
}

}  // namespace
}  // namespace contenttest
