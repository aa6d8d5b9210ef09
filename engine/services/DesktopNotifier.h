#pragma once

#include <cstdint>
#include <string>

struct sd_bus;

namespace engine {

struct PendingNotification;

// Shows notifications through the desktop's notification service (org.freedesktop.Notifications
// on the user's session bus), by sd-bus: one small C library that systemd ships and every
// systemd desktop has, with no main loop or toolkit behind it.
class DesktopNotifier {
public:
    static constexpr const char* APP_NAME = "Traffic Racer";
    static constexpr const char* DESKTOP_ENTRY = "traffic-racer";

    DesktopNotifier() = default;
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // False, with the reason, when there is no session bus to reach.
    bool Connect(std::string& problem);
    // `icon` and `image` are icon names or file:// addresses (empty: none). False, with the
    // reason, when the service did not take it.
    bool Show(const PendingNotification& notification, const std::string& icon, const std::string& image,
              std::string& problem);

private:
    sd_bus* _bus = nullptr;
};

}  // namespace engine
