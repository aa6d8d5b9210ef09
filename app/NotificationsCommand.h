#pragma once

#include <string>

namespace CLI {
class App;
}

struct NotificationsOptions {
    std::string profile;  // empty: the player's profile
    bool json = false;
    bool deliver = false;
    bool installTimer = false;
    bool removeTimer = false;
};

void AddNotificationsOptions(CLI::App& command, NotificationsOptions& options);

// Lists the pending reminders; --deliver shows those that are due on the desktop and removes
// them; --install-timer / --remove-timer manage the systemd user timer that delivers them.
// Exit status 0; 1 when the desktop could not be reached or the timer could not be set up.
int RunNotifications(const NotificationsOptions& options);
