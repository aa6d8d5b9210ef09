#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/services/NotificationChannel.h"
#include "engine/services/PendingNotification.h"

namespace engine {

class PreferenceStore;
class SqliteDatabase;

// The scheduler's pending notifications and channels, in the profile database beside the
// preference store's table (tables "notification_channels" and "pending_notifications", made
// when missing), through the store's connection. Each change is its own transaction. Failures
// are logged and answered with false (or an empty list); nothing throws.
class NotificationStore {
public:
    // The store's file; an in-memory database when the store keeps no file.
    static std::unique_ptr<NotificationStore> OpenBeside(const PreferenceStore& store);
    static std::unique_ptr<NotificationStore> OpenInMemory();
    ~NotificationStore();
    NotificationStore(const NotificationStore&) = delete;
    NotificationStore& operator=(const NotificationStore&) = delete;

    bool IsPersistent() const { return _persistent; }

    // Replaces the channels kept before.
    bool SaveChannels(const std::vector<NotificationChannel>& channels);
    std::vector<NotificationChannel> Channels() const;

    // A notification of the same id is replaced.
    bool Put(const PendingNotification& notification);
    bool SetReschedule(int32_t id, bool reschedule);
    bool Remove(int32_t id);
    bool RemoveAll();
    // By delivery time, then id.
    std::vector<PendingNotification> Pending() const;
    // One more than the highest pending id (1 when none is pending).
    int32_t NextFreeId() const;

    // The installed store; until one is installed, a process-wide in-memory store answers.
    static NotificationStore& Current();
    // Not owned; nullptr goes back to the in-memory store.
    static void Install(NotificationStore* store);

private:
    NotificationStore(std::shared_ptr<SqliteDatabase> db, bool persistent);
    bool CreateTables();

    std::shared_ptr<SqliteDatabase> _db;
    bool _persistent = false;
};

}  // namespace engine
