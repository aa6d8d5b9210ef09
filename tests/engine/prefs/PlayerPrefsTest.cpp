/*
 * Checks that the static preference calls go to whichever store is installed, and to one
 * process-wide store when none is. The first test works on that process-wide store, so it deletes
 * its key again. The second installs an in-memory store it owns, compares both views of the data,
 * then detaches it.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include "PrefsTestSupport.h"

namespace {

using engine::PlayerPrefs;
using engine::PreferenceStore;

class PlayerPrefsTest : public ::testing::Test {
protected:
    // The installed pointer is shared by the whole process, so it is cleared after each test and
    // cannot reach the next one.
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }
};

TEST_F(PlayerPrefsTest, WithoutAnInstalledStoreUsesTheProcessStore) {
    PlayerPrefs::SetStore(nullptr);
    PreferenceStore& process = PlayerPrefs::Store();
    PlayerPrefs::SetInt("facade int", 9);
    EXPECT_EQ(process.GetInt("facade int"), 9);
    EXPECT_EQ(&PlayerPrefs::Store(), &process);
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::DeleteKey("facade int");
}

TEST_F(PlayerPrefsTest, CallsGoToTheInstalledStoreUntilItIsRemoved) {
    auto installed = PreferenceStore::OpenInMemory();
    PlayerPrefs::SetStore(installed.get());
    EXPECT_EQ(&PlayerPrefs::Store(), installed.get());

    PlayerPrefs::SetInt("i", 3);
    PlayerPrefs::SetFloat("f", 1.5f);
    PlayerPrefs::SetString("s", "x");
    EXPECT_EQ(installed->GetInt("i"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("i"), 3);
    // "f" holds a float, so an int read gives the default -1.
    EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing", 2.0f), 2.0f);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "x");
    EXPECT_EQ(PlayerPrefs::GetString("missing", "d"), "d");
    EXPECT_TRUE(PlayerPrefs::HasKey("s"));
    PlayerPrefs::DeleteKey("s");
    EXPECT_FALSE(installed->HasKey("s"));
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(installed->HasUnsavedChanges());
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(installed->KeyCount(), 0u);

    PlayerPrefs::SetStore(nullptr);
    EXPECT_NE(&PlayerPrefs::Store(), installed.get());
    EXPECT_FALSE(PlayerPrefs::HasKey("i"));
}

}  // namespace
