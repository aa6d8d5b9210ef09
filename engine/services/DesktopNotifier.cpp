/*
 * Sends a notification as one Notify call over the user's session bus. The connection is opened at
 * the first need and kept until the notifier is destroyed. Show appends the arguments in the order
 * the method's signature demands, with r carrying the first error past the remaining steps to a
 * single check.
 */
#include "engine/services/DesktopNotifier.h"

#include <systemd/sd-bus.h>

#include <cstring>

#include "engine/services/PendingNotification.h"

namespace engine {

namespace {

constexpr const char* SERVICE = "org.freedesktop.Notifications";
constexpr const char* PATH = "/org/freedesktop/Notifications";
constexpr uint8_t NORMAL_URGENCY = 1;
constexpr int32_t SERVER_DEFAULT_TIMEOUT = -1;

// Frees sd-bus objects when the scope ends.
struct MessageRef {
    // Stays null if creation fails, which the unref accepts.
    sd_bus_message* m = nullptr;
    ~MessageRef() { sd_bus_message_unref(m); }
};
struct ErrorRef {
    // Zeroed, as SD_BUS_ERROR_NULL makes it; that macro is a C compound literal clang refuses in C++.
    sd_bus_error e{};
    ~ErrorRef() { sd_bus_error_free(&e); }
};

// sd-bus reports failures as negative errno values, so the sign is dropped before the lookup.
std::string Errno(int r) { return std::strerror(r < 0 ? -r : r); }

}  // namespace

DesktopNotifier::~DesktopNotifier() { sd_bus_flush_close_unref(_bus); }

bool DesktopNotifier::Connect(std::string& problem) {
    if (_bus) return true;
    const int r = sd_bus_open_user(&_bus);
    if (r < 0) {
        _bus = nullptr;
        problem = "no session bus (" + Errno(r) + ")";
        return false;
    }
    return true;
}

bool DesktopNotifier::Show(const PendingNotification& n, const std::string& icon, const std::string& image,
                           std::string& problem) {
    if (!_bus && !Connect(problem)) return false;
    MessageRef call;
    int r = sd_bus_message_new_method_call(_bus, &call.m, SERVICE, PATH, SERVICE, "Notify");
    // The 0 is the id of a notification to replace, meaning none: each call shows a new one.
    if (r >= 0)
        r = sd_bus_message_append(call.m, "susss", APP_NAME, uint32_t{0}, icon.c_str(), n.title.c_str(),
                                  n.body.c_str());
    // An empty action list; 0 is its element count.
    if (r >= 0) r = sd_bus_message_append(call.m, "as", 0);
    if (r >= 0) r = sd_bus_message_open_container(call.m, 'a', "{sv}");
    // Adds one dictionary entry, a key with a variant. The type string must match the value's C++
    // type, because the append is variadic and cannot check it.
    auto hint = [&](const char* key, const char* type, auto value) {
        if (r >= 0) r = sd_bus_message_open_container(call.m, 'e', "sv");
        if (r >= 0) r = sd_bus_message_append(call.m, "s", key);
        if (r >= 0) r = sd_bus_message_open_container(call.m, 'v', type);
        if (r >= 0) r = sd_bus_message_append(call.m, type, value);
        if (r >= 0) r = sd_bus_message_close_container(call.m);
        if (r >= 0) r = sd_bus_message_close_container(call.m);
    };
    hint("urgency", "y", NORMAL_URGENCY);
    hint("desktop-entry", "s", DESKTOP_ENTRY);
    hint("category", "s", n.channel.c_str());
    if (!image.empty()) hint("image-path", "s", image.c_str());
    if (r >= 0) r = sd_bus_message_close_container(call.m);
    if (r >= 0) r = sd_bus_message_append(call.m, "i", SERVER_DEFAULT_TIMEOUT);
    if (r < 0) {
        problem = "cannot build the notification (" + Errno(r) + ")";
        return false;
    }
    ErrorRef error;
    MessageRef reply;
    // Blocks until the service replies; a timeout of 0 selects the sd-bus default.
    r = sd_bus_call(_bus, call.m, 0, &error.e, &reply.m);
    if (r < 0) {
        problem = sd_bus_error_is_set(&error.e) ? std::string(error.e.name) + ": " + error.e.message : Errno(r);
        return false;
    }
    return true;
}

}  // namespace engine
