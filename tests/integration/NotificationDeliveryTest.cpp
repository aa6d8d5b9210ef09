/*
 * Runs the real program's notifications command as a child process against a temporary profile and
 * checks what it delivers, lists and installs. The fixture writes three reminders through the
 * engine's own stores, Shell runs a command line and returns its exit status and output, and
 * PendingIds reopens the profile to see what the child left in it. The desktop side is replaced: a
 * Python notification server on a private bus records deliveries, and a small script records the
 * calls to systemctl.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/services/NotificationStore.h"
#include "support/ProgramProcess.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

using testsupport::Binary;
using testsupport::ShellQuoted;

// A status of -1 means the command gave no exit code: the pipe did not open, or the shell was
// ended by a signal.
struct DeliveryOutcome {
    int status = -1;
    std::string output;
};

// The command goes to sh as it stands, so callers pass paths through ShellQuoted. The appended
// redirection brings error text into the same output, because popen's read mode captures standard
// output alone.
DeliveryOutcome Shell(const std::string& command) {
    DeliveryOutcome o;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return o;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) o.output.append(buffer.data(), n);
    // pclose waits for the child and returns a wait status, not the exit code: an exit code of 1
    // has to be unpacked with WEXITSTATUS.
    const int raw = ::pclose(pipe);
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return o;
}

// The body is derived from the title, so "Later" gets "body of Later", which the checks on the
// delivered and listed text rely on.
engine::PendingNotification Note(int32_t id, int64_t deliveryUtc, const char* title) {
    engine::PendingNotification n;
    n.id = id;
    n.title = title;
    n.body = "body of " + std::string(title);
    n.channel = "reminder_channel1";
    n.deliveryUtc = deliveryUtc;
    n.smallIcon = "icon_0";
    n.largeIcon = "icon_1";
    return n;
}

// A profile file with two reminders due (one of them long ago) and one still to come.
class NotificationDeliveryTest : public ::testing::Test {
protected:
    NotificationDeliveryTest() {
        // Tests in one process share this name, so the directory is emptied here before use and
        // removed again by the destructor.
        _dir = fs::temp_directory_path() / ("tr-deliver-" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        profile = (_dir / "profile.db").string();
        const int64_t now = engine::SystemDateTimeProvider().NowUtc().epochSeconds;
        // Both handles close when the constructor ends, the store first as it was declared last,
        // so the program later opens a profile nobody here still holds.
        auto prefs = engine::PreferenceStore::OpenFile(profile);
        auto store = engine::NotificationStore::OpenBeside(*prefs);
        // The ids are stored out of time order on purpose: by delivery time they run 3, 2, 4,
        // which tells sorting by time from sorting by id or insertion.
        store->Put(Note(2, now - 60, "Due now"));
        store->Put(Note(3, now - 30 * 86400, "Due long ago"));
        store->Put(Note(4, now + 3600, "Later"));
    }
    ~NotificationDeliveryTest() override { fs::remove_all(_dir); }

    // Opens the file afresh on each call, so it sees the changes made by the child process.
    std::vector<int32_t> PendingIds() const {
        auto prefs = engine::PreferenceStore::OpenFile(profile);
        auto store = engine::NotificationStore::OpenBeside(*prefs);
        std::vector<int32_t> ids;
        for (const auto& n : store->Pending()) ids.push_back(n.id);
        return ids;
    }

    fs::path Dir() const { return _dir; }
    std::string profile;

private:
    fs::path _dir;
};

TEST_F(NotificationDeliveryTest, DueRemindersReachTheDesktopAndAreRemoved) {
    // Debian's own python3, which python3-dbus and python3-gi serve.
    ASSERT_EQ(std::system("command -v dbus-run-session >/dev/null && /usr/bin/python3 -c 'import dbus, gi'"), 0)
        << "dbus-run-session, python3-dbus or python3-gi is missing: tools/install-deps installs them";
    const fs::path record = Dir() / "received.json";
    const std::string server = std::string(TR_SOURCE_DIR) + "/tests/data/notifications/notification_server.py";
    // dbus-run-session starts a bus of its own, so the user's desktop sees nothing. The server
    // script takes the record file, then after "--" the program's command line.
    const DeliveryOutcome o = Shell("dbus-run-session -- /usr/bin/python3 " + ShellQuoted(server) + " " + ShellQuoted(record.string()) +
                            " -- " + ShellQuoted(Binary()) + " notifications --deliver --profile " + ShellQuoted(profile));
    ASSERT_EQ(o.status, 0) << o.output;
    std::ifstream in(record);
    const json result = json::parse(in);
    // Two statuses are checked: the one above is the outer command's, this one is what the server
    // script recorded.
    EXPECT_EQ(result["status"], 0) << o.output;
    const json& received = result["received"];
    ASSERT_EQ(received.size(), 2u) << received.dump();
    // The oldest first.
    EXPECT_EQ(received[0]["summary"], "Due long ago");
    EXPECT_EQ(received[1]["summary"], "Due now");
    EXPECT_EQ(received[1]["body"], "body of Due now");
    EXPECT_EQ(received[1]["app_name"], "Traffic Racer");
    // Only the name is looked for, as the program may send it as part of a longer path.
    const std::string icon = received[1]["app_icon"];
    EXPECT_NE(icon.find("icon_0"), std::string::npos) << icon;
    EXPECT_EQ(received[1]["hints"]["desktop-entry"], "traffic-racer");
    EXPECT_EQ(received[1]["hints"]["category"], "reminder_channel1");
    EXPECT_EQ(received[1]["hints"]["urgency"], 1);

    EXPECT_EQ(PendingIds(), std::vector<int32_t>{4}) << "the delivered ones stay pending, or the later one went";
}

TEST_F(NotificationDeliveryTest, WithoutASessionBusNothingIsLost) {
    // Unsetting the address is not enough, since D-Bus clients can fall back to a socket named bus
    // in XDG_RUNTIME_DIR; that is pointed at a directory that does not exist.
    const DeliveryOutcome o = Shell("env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR=" + ShellQuoted((Dir() / "none").string()) +
                            " " + ShellQuoted(Binary()) + " notifications --deliver --profile " + ShellQuoted(profile));
    EXPECT_EQ(o.status, 1) << o.output;
    EXPECT_NE(o.output.find("no session bus"), std::string::npos) << o.output;
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(PendingIds(), (std::vector<int32_t>{3, 2, 4}));
}

TEST_F(NotificationDeliveryTest, TheListShowsWhatIsPendingAndDue) {
    const DeliveryOutcome o = Shell(ShellQuoted(Binary()) + " notifications --json --profile " + ShellQuoted(profile));
    ASSERT_EQ(o.status, 0) << o.output;
    // Shell mixes error text into the output, so this parse also requires that the program prints
    // nothing besides the JSON.
    const json list = json::parse(o.output)["pending"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["id"], 3);
    EXPECT_EQ(list[0]["due"], true);
    EXPECT_EQ(list[2]["id"], 4);
    EXPECT_EQ(list[2]["due"], false);
    EXPECT_EQ(list[2]["title"], "Later");
    EXPECT_EQ(list[2]["channel"], "reminder_channel1");

    const DeliveryOutcome text = Shell(ShellQuoted(Binary()) + " notifications --profile " + ShellQuoted(profile));
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.output.find("(due)"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("Later: body of Later"), std::string::npos) << text.output;
}

TEST_F(NotificationDeliveryTest, TheTimerIsWrittenQuotedAndRemoved) {
    // systemctl stands in for the user's systemd, recording what it is asked.
    const fs::path bin = Dir() / "bin";
    fs::create_directories(bin);
    const fs::path calls = Dir() / "systemctl-calls";
    {
        // The inner block closes the script before it is run; while still open for writing it
        // might be incomplete, and Linux refuses to execute it.
        std::ofstream fake(bin / "systemctl");
        // Each call appends one line with its arguments joined by spaces, so the order of calls
        // can be read back.
        fake << "#!/bin/sh\necho \"$@\" >> " << ShellQuoted(calls.string()) << "\n";
    }
    fs::permissions(bin / "systemctl", fs::perms::owner_all);
    // The script's directory comes first in PATH, so it is found ahead of the system's systemctl,
    // while sh itself still resolves from the rest.
    const std::string env = "env PATH=" + ShellQuoted(bin.string() + ":/usr/bin:/bin") +
                            " XDG_CONFIG_HOME=" + ShellQuoted((Dir() / "config").string()) + " ";
    // A space, a percent sign and double quotes each need care in a unit file.
    const std::string oddProfile = (Dir() / "my 100% \"profile\".db").string();

    const DeliveryOutcome installed =
        Shell(env + ShellQuoted(Binary()) + " notifications --install-timer --profile " + ShellQuoted(oddProfile));
    ASSERT_EQ(installed.status, 0) << installed.output;
    const fs::path units = Dir() / "config" / "systemd" / "user";
    std::ifstream serviceIn(units / "traffic-racer-reminders.service");
    const std::string service((std::istreambuf_iterator<char>(serviceIn)), std::istreambuf_iterator<char>());
    EXPECT_NE(service.find("ExecStart=\"" + Binary()), std::string::npos) << service;
    // systemd expands % specifiers and reads backslash escapes inside quotes, so 100% must be
    // written as 100%% and "profile" as \"profile\".
    EXPECT_NE(service.find("notifications --deliver --profile \"" + Dir().string() + "/my 100%% \\\"profile\\\".db\""),
              std::string::npos)
        << service;
    std::ifstream timerIn(units / "traffic-racer-reminders.timer");
    const std::string timer((std::istreambuf_iterator<char>(timerIn)), std::istreambuf_iterator<char>());
    // In systemd's calendar syntax this fires at minutes 0, 15, 30 and 45 of every hour.
    EXPECT_NE(timer.find("OnCalendar=*:0/15"), std::string::npos) << timer;

    const DeliveryOutcome removed = Shell(env + ShellQuoted(Binary()) + " notifications --remove-timer");
    EXPECT_EQ(removed.status, 0) << removed.output;
    EXPECT_FALSE(fs::exists(units / "traffic-racer-reminders.service"));
    EXPECT_FALSE(fs::exists(units / "traffic-racer-reminders.timer"));

    std::ifstream callsIn(calls);
    const std::string asked((std::istreambuf_iterator<char>(callsIn)), std::istreambuf_iterator<char>());
    // The order counts: systemd must reload to know the new units before enabling the timer, and
    // on removal the timer is disabled first, with the reload last.
    EXPECT_EQ(asked,
              "--user daemon-reload\n--user enable --now traffic-racer-reminders.timer\n"
              "--user disable --now traffic-racer-reminders.timer\n--user daemon-reload\n");
}

}  // namespace
