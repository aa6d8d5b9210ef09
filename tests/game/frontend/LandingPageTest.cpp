/*
 * Clicks the buttons of the landing menu and checks the addresses handed to the application, the
 * log and what reaches a profile kept in a temporary file. Reopen() drops the profile held in
 * memory and reads the file again, so a value seen afterwards must have been saved. Application
 * keeps the opened addresses and the quit request globally, which is why the fixture remembers
 * where it started and clears the request before and after a test.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ProjectSettings.h"
#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/PrefsTestSupport.h"
#include "game/frontend/LandingPage.h"
#include "game/frontend/MapPage.h"
#include "game/progression/PlayerDataPersistant.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::Application;
using engine::LogLevel;
using engine::PlayerPrefs;
using engine::PreferenceStore;
using game::LandingPage;
using game::PlayerDataPersistant;

// The landing menu on a profile file; Reopen() reads that file as the next launch would.
class LandingPageTest : public testsupport::HeadlessTest {
protected:
    LandingPageTest() {
        Reopen();
        landing = Make("Landing")->AddComponent<LandingPage>();
        _opened = Application::OpenedUrls().size();
        Application::ResetQuit();
    }
    ~LandingPageTest() override {
        Application::ResetQuit();
        PlayerPrefs::SetStore(nullptr);
        PlayerDataPersistant::ResetInstance();
    }

    void Reopen() {
        // Detached first, because the assignment below destroys the old store and PlayerPrefs
        // would still point to it.
        PlayerPrefs::SetStore(nullptr);
        store = PreferenceStore::OpenFile(path);
        PlayerPrefs::SetStore(store.get());
        // Reset once the new store is in place and then loaded, so that nothing is carried over
        // from the old instance.
        PlayerDataPersistant::ResetInstance();
        PlayerDataPersistant::Instance().Load();
    }
    std::vector<std::string> OpenedSinceStart() const {
        const std::vector<std::string>& all = Application::OpenedUrls();
        return {all.begin() + static_cast<std::ptrdiff_t>(_opened), all.end()};
    }

    // Declared ahead of path and store: path is built from it, and members are destroyed in
    // reverse order, so the store is gone before the directory.
    prefs_test::TempDir dir;
    std::string path = dir.File("profile.db");
    std::unique_ptr<PreferenceStore> store;
    LandingPage* landing = nullptr;

private:
    size_t _opened = 0;
};

// A plain function rather than a member pointer: GCC 12's -fsanitize=undefined misreads a call
// through a pointer to a member function in a test body as a member access through a bad pointer.
struct LinkCase {
    const char* name;
    std::function<void(LandingPage&)> click;
    const char* url;  // as assets/ProjectSettings.json holds it
};

TEST_F(LandingPageTest, EachLinkButtonHandsTheProjectSettingsAddressToTheOpener) {
    const std::vector<LinkCase> cases = {
        {"rate", [](LandingPage& page) { page.OnClickRate(); }, "https://traffic-racer.example.org/rate"},
        {"more games", [](LandingPage& page) { page.MoreGame(); }, "https://traffic-racer.example.org/games"},
        {"privacy", [](LandingPage& page) { page.PrivacyPolicy(); }, "https://traffic-racer.example.org/privacy"},
    };
    // Grows by one address a click and is compared as a whole, so a click that opened two
    // addresses, or an earlier one again, would fail.
    std::vector<std::string> expected;
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.click(*landing);
        expected.push_back(c.url);
        EXPECT_EQ(OpenedSinceStart(), expected);
        // Headless there is no desktop to open it: it is logged instead.
        EXPECT_TRUE(log().ContainsSubstring(LogLevel::Info, c.url));
    }
    EXPECT_FALSE(Application::QuitRequested());
}

TEST_F(LandingPageTest, ALinkMissingFromTheSettingsOpensNothingAndSaysWhich) {
    engine::ProjectSettings& current = engine::ProjectSettings::Current();
    // The settings are shared by the whole process; this copy is put back before the opened
    // addresses are checked.
    const engine::ProjectSettings kept = current;
    engine::LoadResult result;
    current = engine::ProjectSettings::FromJson(nlohmann::json::parse(R"({"links": {"rate": "https://r.example"}})"),
                                                "ProjectSettings.json", result);
    ASSERT_TRUE(result.ok());
    // The missing link is clicked first. The list must then hold the rate address alone, which
    // shows that no empty entry was added and that the next link still works.
    landing->PrivacyPolicy();
    landing->OnClickRate();
    current = kept;
    EXPECT_EQ(OpenedSinceStart(), std::vector<std::string>{"https://r.example"});
    EXPECT_TRUE(log().ContainsSubstring(LogLevel::Warning, "'privacy'"));
}

TEST_F(LandingPageTest, ExitSavesTheProfileToItsFileAndAsksToQuit) {
    PlayerDataPersistant::Instance().SetCoins(4321);
    PlayerDataPersistant::Instance().UnlockWorld(1);
    landing->OnClickExit();
    EXPECT_TRUE(Application::QuitRequested());
    // Checked before Reopen(), to show that the exit itself did the saving and not the closing of
    // the store.
    EXPECT_FALSE(store->HasUnsavedChanges());
    Reopen();
    EXPECT_EQ(PlayerDataPersistant::Instance().Coins(), 4321);
    EXPECT_TRUE(game::MapPage::WorldBought(1));
}

}  // namespace
