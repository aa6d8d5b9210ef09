/*
 * Keeps notification channels and pending notifications as rows of two SQL tables, reached through
 * a shared database connection. The two openers create the tables before handing a store out,
 * since the other methods assume them. Each operation gives RunLogged a lambda and a phrase saying
 * what was being done; readers fill a variable declared outside that lambda and return it. Callers
 * without a store of their own go through Current(), which prefers the installed one.
 */
#include "engine/services/NotificationStore.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/SqliteDatabase.h"
#include "engine/prefs/SqliteTransaction.h"

namespace engine {

namespace {

// A plain pointer that owns nothing: the installed store has to stay alive while Current() can
// hand it out, so install another or nullptr before destroying it.
NotificationStore* g_installedStore = nullptr;

constexpr std::string_view STORE = "Notifications";  // how its failures are logged

// The vibration pattern as text, "0,400,200,400".
std::string JoinPattern(const std::vector<int64_t>& pattern) {
    std::string out;
    // The comma goes in front of each number but the first, which is told by the text still being
    // empty. An empty pattern gives empty text, and SplitPattern turns that back into an empty
    // pattern.
    for (int64_t ms : pattern) out += (out.empty() ? "" : ",") + std::to_string(ms);
    return out;
}

// Undoes JoinPattern. For "0,400" the first piece ends at 1 and gives 0, the next runs from 2 to
// the end of the text and gives 400, and start = 6 then ends the loop.
std::vector<int64_t> SplitPattern(const std::string& text) {
    std::vector<int64_t> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        try {
            out.push_back(std::stoll(text.substr(start, end - start)));
        } catch (const std::exception&) {
            // std::stoll throws on a piece without a number or one out of range. The whole pattern
            // is dropped then, because leaving out one entry would swap the waits and vibrations
            // after it: "0,,200" gives an empty pattern.
            return {};
        }
        start = end + 1;
    }
    return out;
}

}  // namespace

NotificationStore::NotificationStore(std::shared_ptr<SqliteDatabase> db, bool persistent)
    : _db(std::move(db)), _persistent(persistent) {}

NotificationStore::~NotificationStore() = default;

std::unique_ptr<NotificationStore> NotificationStore::OpenBeside(const PreferenceStore& store) {
    if (store.Path().empty() || !store.IsPersistent() || !store.Database()) return OpenInMemory();
    // The constructor is private, so std::make_unique cannot call it. The store shares ownership
    // of the preference store's connection.
    std::unique_ptr<NotificationStore> notifications(new NotificationStore(store.Database(), true));
    // Creating the tables doubles as the test that the file can be used; on failure this store is
    // dropped for one in memory.
    if (notifications->CreateTables()) return notifications;
    Log::Errorf("Notifications cannot use {}; reminders will not be kept this session", store.Path());
    return OpenInMemory();
}

std::unique_ptr<NotificationStore> NotificationStore::OpenInMemory() {
    std::shared_ptr<SqliteDatabase> db;
    try {
        db = SqliteDatabase::OpenInMemory();
    } catch (const SqliteError& error) {
        Log::Errorf("Notifications cannot open an in-memory database ({})", error.what());
    }
    // When opening failed, db is still null here, and the caller gets a store object all the same.
    std::unique_ptr<NotificationStore> notifications(new NotificationStore(std::move(db), false));
    notifications->CreateTables();
    return notifications;
}

// IF NOT EXISTS lets this run at each opening, but it also leaves an existing table as it is: a
// column added to this text does not reach databases made earlier. The pending table's badge
// column may be NULL, which stands for no badge number.
bool NotificationStore::CreateTables() {
    static constexpr const char* SCHEMA =
        "CREATE TABLE IF NOT EXISTS notification_channels (position INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE,"
        " name TEXT NOT NULL, description TEXT NOT NULL, pop_up INTEGER NOT NULL, badge INTEGER NOT NULL,"
        " lights INTEGER NOT NULL, vibrates INTEGER NOT NULL, vibration TEXT NOT NULL, importance INTEGER NOT NULL,"
        " lock_screen INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS pending_notifications (id INTEGER PRIMARY KEY, title TEXT NOT NULL,"
        " body TEXT NOT NULL, channel TEXT NOT NULL, delivery_utc INTEGER NOT NULL, small_icon TEXT NOT NULL,"
        " large_icon TEXT NOT NULL, badge INTEGER, reschedule INTEGER NOT NULL);";
    return RunLogged(_db.get(), STORE, "creating their tables", [](SqliteDatabase& db) { db.Exec(SCHEMA); });
}

bool NotificationStore::SaveChannels(const std::vector<NotificationChannel>& channels) {
    return RunLogged(_db.get(), STORE, "keeping the channels", [&](SqliteDatabase& db) {
        // The delete and the inserts belong to one transaction, committed last, so the old list
        // and the new one change over together. Channel ids must differ, as the id column is
        // UNIQUE.
        SqliteTransaction save(db);
        db.Exec("DELETE FROM notification_channels");
        SqliteStatement insert = db.Prepare(
            "INSERT INTO notification_channels (position, id, name, description, pop_up, badge, lights, vibrates,"
            " vibration, importance, lock_screen) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
        int32_t position = 0;
        for (const NotificationChannel& c : channels) {
            // Positions count 0, 1, 2 in the caller's order, and Channels() sorts by them.
            // Parameters are numbered from 1 here, while the columns read back are numbered from
            // 0.
            insert.Bind(1, position++)
                .Bind(2, c.id)
                .Bind(3, c.name)
                .Bind(4, c.description)
                .Bind(5, static_cast<int32_t>(c.popUp))
                .Bind(6, static_cast<int32_t>(c.showsBadge))
                .Bind(7, static_cast<int32_t>(c.showsLights))
                .Bind(8, static_cast<int32_t>(c.vibrates))
                .Bind(9, JoinPattern(c.vibrationPattern))
                .Bind(10, static_cast<int32_t>(c.importance))
                .Bind(11, static_cast<int32_t>(c.lockScreenVisibility))
                .Run();
        }
        save.Commit();
    });
}

std::vector<NotificationChannel> NotificationStore::Channels() const {
    std::vector<NotificationChannel> out;
    RunLogged(_db.get(), STORE, "reading the channels", [&](SqliteDatabase& db) {
        SqliteStatement read = db.Prepare(
            "SELECT id, name, description, pop_up, badge, lights, vibrates, vibration, importance, lock_screen"
            " FROM notification_channels ORDER BY position");
        while (read.Step()) {
            NotificationChannel c;
            c.id = read.Text(0);
            c.name = read.Text(1);
            c.description = read.Text(2);
            c.popUp = read.Int(3) != 0;
            c.showsBadge = read.Int(4) != 0;
            c.showsLights = read.Int(5) != 0;
            c.vibrates = read.Int(6) != 0;
            c.vibrationPattern = SplitPattern(read.Text(7));
            // The enum numbers are what the database holds, so renumbering Importance or
            // LockScreenVisibility would change the meaning of rows already saved.
            c.importance = static_cast<NotificationChannel::Importance>(read.Int(8));
            c.lockScreenVisibility = static_cast<NotificationChannel::LockScreenVisibility>(read.Int(9));
            out.push_back(std::move(c));
        }
    });
    return out;
}

bool NotificationStore::Put(const PendingNotification& n) {
    return RunLogged(_db.get(), STORE, "scheduling a notification", [&](SqliteDatabase& db) {
        // REPLACE removes the row with the same id and inserts a whole new one, so nothing of the
        // old entry survives, its reschedule flag included.
        SqliteStatement insert = db.Prepare(
            "INSERT OR REPLACE INTO pending_notifications (id, title, body, channel, delivery_utc, small_icon,"
            " large_icon, badge, reschedule) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        insert.Bind(1, n.id)
            .Bind(2, n.title)
            .Bind(3, n.body)
            .Bind(4, n.channel)
            .Bind(5, n.deliveryUtc)
            .Bind(6, n.smallIcon)
            .Bind(7, n.largeIcon);
        // NULL keeps "no badge number" apart from a badge number of 0; Pending() leaves the
        // optional empty for it.
        if (n.badgeNumber)
            insert.Bind(8, *n.badgeNumber);
        else
            insert.BindNull(8);
        insert.Bind(9, static_cast<int32_t>(n.reschedule)).Run();
    });
}

// An id that is not pending matches no row, which SQL does not treat as an error.
bool NotificationStore::SetReschedule(int32_t id, bool reschedule) {
    return RunLogged(_db.get(), STORE, "changing a notification", [&](SqliteDatabase& db) {
        db.Prepare("UPDATE pending_notifications SET reschedule = ?2 WHERE id = ?1")
            .Bind(1, id)
            .Bind(2, static_cast<int32_t>(reschedule))
            .Run();
    });
}

bool NotificationStore::Remove(int32_t id) {
    return RunLogged(_db.get(), STORE, "removing a notification", [&](SqliteDatabase& db) {
        db.Prepare("DELETE FROM pending_notifications WHERE id = ?1").Bind(1, id).Run();
    });
}

// Empties only the pending table; the channels stay.
bool NotificationStore::RemoveAll() {
    return RunLogged(_db.get(), STORE, "cancelling the notifications",
                   [](SqliteDatabase& db) { db.Exec("DELETE FROM pending_notifications"); });
}

std::vector<PendingNotification> NotificationStore::Pending() const {
    std::vector<PendingNotification> out;
    RunLogged(_db.get(), STORE, "reading the notifications", [&](SqliteDatabase& db) {
        // The id settles the order of entries due at the same second, so the list comes out the
        // same each time.
        SqliteStatement read = db.Prepare(
            "SELECT id, title, body, channel, delivery_utc, small_icon, large_icon, badge, reschedule"
            " FROM pending_notifications ORDER BY delivery_utc, id");
        while (read.Step()) {
            PendingNotification n;
            n.id = static_cast<int32_t>(read.Int(0));
            n.title = read.Text(1);
            n.body = read.Text(2);
            n.channel = read.Text(3);
            n.deliveryUtc = read.Int(4);
            n.smallIcon = read.Text(5);
            n.largeIcon = read.Text(6);
            if (!read.IsNull(7)) n.badgeNumber = static_cast<int32_t>(read.Int(7));
            n.reschedule = read.Int(8) != 0;
            out.push_back(std::move(n));
        }
    });
    return out;
}

int32_t NotificationStore::NextFreeId() const {
    int64_t next = 1;
    RunLogged(_db.get(), STORE, "reading the notifications", [&](SqliteDatabase& db) {
        SqliteStatement read = db.Prepare("SELECT MAX(id) FROM pending_notifications");
        // MAX over an empty table still yields one row, holding NULL, so next stays 1. With ids 3
        // and 7 pending the answer is 8: gaps are not filled, and the id is not reserved until
        // Put.
        if (read.Step() && !read.IsNull(0)) next = read.Int(0) + 1;
    });
    return static_cast<int32_t>(next);
}

NotificationStore& NotificationStore::Current() {
    if (g_installedStore) return *g_installedStore;
    // Made on the first call without an installed store and kept until the program ends. Entries
    // put here are not moved to a store installed later.
    static std::unique_ptr<NotificationStore> fallback = OpenInMemory();
    return *fallback;
}

void NotificationStore::Install(NotificationStore* store) { g_installedStore = store; }

}  // namespace engine
