/*
 * Gives content tests a known assets folder and puts the previous root back afterwards. The
 * fixture points the asset root at the test content in the source tree and loads its settings; a
 * test that writes files of its own switches to a temporary folder, which is deleted together with
 * the fixture.
 */
#include "ContentFixture.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "engine/content/ArtRegistry.h"
#include "engine/content/AssetPaths.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ProjectSettings.h"
#include "engine/core/Scene.h"

namespace contenttest {

namespace fs = std::filesystem;

TempAssets::TempAssets() {
    std::string pattern = (fs::temp_directory_path() / "tr-content-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
    char* made = mkdtemp(pattern.data());
    if (!made) throw std::runtime_error("cannot make a temporary folder");
    // Canonical, so that the folder itself is no symbolic link (as /tmp can be).
    _root = fs::canonical(made);
}

TempAssets::~TempAssets() {
    std::error_code ec;
    // The error code form does not throw on a failed removal, which matters in a destructor.
    fs::remove_all(_root, ec);
}

void TempAssets::Write(std::string_view relative, std::string_view text) const {
    fs::path p = _root / std::string(relative);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// The old root is saved in the initialiser, before SetRoot replaces it.
ContentTest::ContentTest() : _previousRoot(engine::AssetPaths::Root()) {
    Journal().clear();
    engine::AssetPaths::SetRoot(fs::path(TR_SOURCE_DIR) / "assets" / "test-content");
    engine::LoadResult r = engine::ProjectSettings::Load();
    EXPECT_TRUE(r.ok()) << ::testing::PrintToString(r.Lines());
}

ContentTest::~ContentTest() {
    engine::AssetPaths::SetRoot(_previousRoot);
    engine::ArtRegistry::ClearCache();
}

TempAssets& ContentTest::UseTempAssets(bool copySettings) {
    // A second call deletes the folder of the first, so a reference returned earlier is then
    // invalid.
    _temp = std::make_unique<TempAssets>();
    if (copySettings)
        fs::copy_file(fs::path(TR_SOURCE_DIR) / "assets" / "test-content" / "ProjectSettings.json",
                      _temp->Root() / "ProjectSettings.json");
    engine::AssetPaths::SetRoot(_temp->Root());
    engine::ProjectSettings::Load();
    return *_temp;
}

size_t ContentTest::SceneObjectCount() {
    size_t n = 0;
    for (const auto& s : runtime().Scenes())
        if (!s->isLibrary()) n += s->ObjectCount();
    return n;
}

}  // namespace contenttest
