/*
 * Tests that pending notifications are kept beside a preference profile: on disk when the profile
 * has a file, in memory when it has none. The file tests open a PreferenceStore on a temporary
 * path and pass it to NotificationStore::OpenBeside. One test closes everything and reopens the
 * same path to stand for a second process.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/NotificationStore.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::NotificationStore;
using engine::PendingNotification;
using engine::PreferenceStore;

// Fills the fields the tests do not vary and leaves the badge number and reschedule flag at their
// defaults.
PendingNotification Note(int32_t id, int64_t at, std::string title) {
    PendingNotification n;
    n.id = id;
    n.title = std::move(title);
    n.body = "b";
    n.channel = "game_channel0";
    n.deliveryUtc = at;
    return n;
}

class NotificationStoreFileTest : public ::testing::Test {
protected:
    NotificationStoreFileTest() {
        // The process id keeps test runs going on at the same time off each other's file; a
        // leftover with the same name is deleted before use.
        path = (std::filesystem::temp_directory_path() / ("tr-notes-" + std::to_string(::getpid()) + ".db")).string();
        std::filesystem::remove(path);
    }
    ~NotificationStoreFileTest() override { std::filesystem::remove(path); }
    std::string path;
};

TEST_F(NotificationStoreFileTest, PendingNotificationsOutliveTheProcessBesideTheProfile) {
    {
        // These objects live only in this inner block, so they are closed before the path is
        // opened again below.
        auto prefs = PreferenceStore::OpenFile(path);
        prefs->SetInt("coins", 250);
        auto notes = NotificationStore::OpenBeside(*prefs);
        auto services = engine::LocalGameServices::OpenBeside(*prefs, "Ana");
        ASSERT_TRUE(notes->IsPersistent());
        PendingNotification badge = Note(3, 500, "third");
        badge.badgeNumber = 4;
        EXPECT_TRUE(notes->Put(badge));
        EXPECT_TRUE(notes->Put(Note(1, 900, "first")));
        EXPECT_TRUE(notes->Put(Note(2, 100, "old title")));
        EXPECT_TRUE(notes->Put(Note(2, 100, "second")));  // same id: replaced
        EXPECT_TRUE(notes->SetReschedule(1, true));
        services->SignIn();
        EXPECT_TRUE(prefs->Save());
    }
    auto prefs = PreferenceStore::OpenFile(path);
    EXPECT_EQ(prefs->GetInt("coins"), 250) << "the profile's own values beside the notifications";
    auto notes = NotificationStore::OpenBeside(*prefs);
    const auto pending = notes->Pending();
    ASSERT_EQ(pending.size(), 3u);
    // Pending is ordered by delivery time, not by id or insertion: 100 (id 2), 500 (id 3), 900 (id
    // 1). The replaced id 2 counts once, which gives three entries from four puts.
    EXPECT_EQ(pending[0].title, "second");
    EXPECT_EQ(pending[1].badgeNumber, 4);
    EXPECT_FALSE(pending[0].badgeNumber.has_value());
    EXPECT_TRUE(pending[2].reschedule);
    EXPECT_EQ(notes->NextFreeId(), 4);
    EXPECT_TRUE(engine::LocalGameServices::OpenBeside(*prefs, "Ana")->IsSignedIn());

    EXPECT_TRUE(notes->Remove(2));
    EXPECT_EQ(notes->Pending().size(), 2u);
    EXPECT_TRUE(notes->RemoveAll());
    EXPECT_TRUE(notes->Pending().empty());
    // Ids are reused once the store is empty; with 1 to 3 taken the next one was 4.
    EXPECT_EQ(notes->NextFreeId(), 1);
}

TEST_F(NotificationStoreFileTest, AProfileWithoutAFileKeepsThemInMemory) {
    auto prefs = PreferenceStore::OpenInMemory();
    auto notes = NotificationStore::OpenBeside(*prefs);
    EXPECT_FALSE(notes->IsPersistent());
    EXPECT_TRUE(notes->Put(Note(1, 1, "x")));
    EXPECT_EQ(notes->Pending().size(), 1u);
}

TEST_F(NotificationStoreFileTest, TextsAreDataNotSql) {
    auto prefs = PreferenceStore::OpenFile(path);
    auto notes = NotificationStore::OpenBeside(*prefs);
    const std::string odd = "'); DROP TABLE pending_notifications; --";
    EXPECT_TRUE(notes->Put(Note(1, 1, odd)));
    ASSERT_EQ(notes->Pending().size(), 1u);
    EXPECT_EQ(notes->Pending()[0].title, odd);
}

}  // namespace
