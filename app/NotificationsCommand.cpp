/*
 * Lists or delivers the reminders stored beside a profile, and installs or removes the systemd
 * user timer that delivers them regularly. RunNotifications picks one of these jobs: the timer
 * jobs work on unit files and systemctl alone, while listing and delivering open the profile's
 * store first. The installed timer runs this same program with --deliver, so scheduled and manual
 * delivery take the same path. Each job returns the exit status, 0 for success and 1 for failure.
 */
#include "app/NotificationsCommand.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "app/InstallLayout.h"
#include "engine/core/DateTime.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/ProfilePath.h"
#include "engine/services/DesktopNotifier.h"
#include "engine/services/NotificationStore.h"

namespace fs = std::filesystem;

namespace {

// Shared by the .service and the .timer file: systemd starts the service with the timer's own base
// name, so the two must stay the same.
constexpr const char* UNIT_NAME = "traffic-racer-reminders";

// Relies on ToString starting with a ten-character date, which puts the separator to replace at
// index 10.
std::string Iso(int64_t utc) {
    const engine::DateTime t = engine::DateTime::FromEpochSeconds(utc);
    std::string text = t.ToString();
    text[10] = 'T';
    return text + "Z";
}

// Shifts the time by the present difference between local time and UTC: two hours ahead of UTC
// adds 7200 seconds before formatting.
std::string LocalText(int64_t utc) {
    engine::DateTimeProvider& now = engine::DateTimeProvider::Current();
    const int64_t offset = now.NowLocal().epochSeconds - now.NowUtc().epochSeconds;
    return engine::DateTime::FromEpochSeconds(utc + offset).ToString();
}

// A file:// address for an icon the game carries, else the name for the desktop's icon theme.
std::string IconAddress(const std::string& name) {
    if (name.empty()) return {};
    std::error_code ec;
    const fs::path file = fs::path(InstallLayout::IconsFolder()) / (name + ".png");
    if (fs::is_regular_file(file, ec)) return "file://" + fs::absolute(file, ec).string();
    return name;
}

// A reminder is due from the very second of its delivery time on, the same test Deliver uses. With
// nothing pending, the JSON form still prints an object with an empty list, so a script can parse
// either case.
int List(const std::vector<engine::PendingNotification>& pending, int64_t now, bool json) {
    if (json) {
        nlohmann::json list = nlohmann::json::array();
        for (const engine::PendingNotification& n : pending) {
            list.push_back({{"id", n.id},
                            {"title", n.title},
                            {"body", n.body},
                            {"channel", n.channel},
                            {"delivery_utc", Iso(n.deliveryUtc)},
                            {"due", n.deliveryUtc <= now},
                            {"small_icon", n.smallIcon},
                            {"large_icon", n.largeIcon},
                            {"badge", n.badgeNumber ? nlohmann::json(*n.badgeNumber) : nlohmann::json(nullptr)},
                            {"reschedule", n.reschedule}});
        }
        std::printf("%s\n", nlohmann::json{{"pending", list}}.dump().c_str());
        return 0;
    }
    if (pending.empty()) {
        std::printf("No reminders pending.\n");
        return 0;
    }
    for (const engine::PendingNotification& n : pending)
        std::printf("%5d  %s%s  %-18s %s: %s\n", n.id, LocalText(n.deliveryUtc).c_str(),
                    n.deliveryUtc <= now ? " (due)" : "      ", n.channel.c_str(), n.title.c_str(), n.body.c_str());
    return 0;
}

// Shows the due reminders one by one and removes each after it was shown. The desktop is contacted
// only when something is due, so a timer run with nothing to do succeeds without it.
int Deliver(engine::NotificationStore& store, int64_t now) {
    std::vector<engine::PendingNotification> due;
    for (engine::PendingNotification& n : store.Pending())
        if (n.deliveryUtc <= now) due.push_back(std::move(n));
    if (due.empty()) {
        std::printf("No reminders due.\n");
        return 0;
    }
    engine::DesktopNotifier notifier;
    std::string problem;
    if (!notifier.Connect(problem)) {
        std::fprintf(stderr, "traffic-racer: cannot reach the desktop's notifications: %s; %zu due reminder(s) kept\n",
                     problem.c_str(), due.size());
        return 1;
    }
    std::size_t shown = 0;
    for (const engine::PendingNotification& n : due) {
        // The first refusal ends the run. If the third of five fails, shown is 2 and the message
        // counts 5 - 2 = 3 kept, the refused one included.
        if (!notifier.Show(n, IconAddress(n.smallIcon), IconAddress(n.largeIcon), problem)) {
            std::fprintf(stderr, "traffic-racer: the desktop did not take reminder %d: %s; %zu due reminder(s) kept\n",
                         n.id, problem.c_str(), due.size() - shown);
            return 1;
        }
        // Removed only once shown, so that a failure later on loses none.
        if (!store.Remove(n.id)) return 1;
        ++shown;
    }
    std::printf("Delivered %zu reminder(s).\n", shown);
    return 0;
}

// One word of an ExecStart line, quoted for systemd: a path or profile may hold spaces, quotes
// or '%', none of which may change what the line runs.
std::string UnitWord(const std::string& word) {
    std::string out = "\"";
    // Quotes and backslashes get a backslash in front, and '%' is doubled because systemd expands
    // it as a specifier. The word 50% a"b becomes "50%% a\"b" with the outer quotes.
    for (char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

// Only absolute paths are accepted. A relative XDG_CONFIG_HOME is passed over in favour of HOME,
// and an empty result tells the callers there is no folder.
fs::path UnitFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return fs::path(config) / "systemd" / "user";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return fs::path(home) / ".config" / "systemd" / "user";
    return {};
}

// Runs systemctl --user with fixed arguments (no shell); true when it succeeded.
bool Systemctl(const std::vector<std::string>& args) {
    std::vector<std::string> words = {"systemctl", "--user"};
    words.insert(words.end(), args.begin(), args.end());
    // The pointers lead into the strings of `words`, so that vector must not change after this
    // point. execvp needs the closing null.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The child shares this program's output, so text still buffered is written first and appears
    // before anything systemctl prints.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0) return false;
    // A child that could not start systemctl leaves with 127, so a missing systemctl counts as a
    // failure just like a non-zero status or death by a signal.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the stream state tested next also covers write errors that
    // show up only then, such as a full disk.
    out.close();
    return static_cast<bool>(out);
}

// Writes both unit files, then has systemd load and start the timer. Existing files are
// overwritten, so a repeated install can change the profile. When only the systemctl step fails,
// the files stay in place for the command named in the message.
int InstallTimer(const std::string& profile) {
    const fs::path folder = UnitFolder();
    std::error_code ec;
    // The folder is created only if its path is not empty, and the comma expression then yields
    // the error code. If `ec` is still clear inside the branch, the path was the empty one, which
    // selects the other message.
    if (folder.empty() || (fs::create_directories(folder, ec), ec)) {
        std::fprintf(stderr, "traffic-racer: no folder for systemd user units%s%s\n", ec ? ": " : "",
                     ec ? ec.message().c_str() : " (neither XDG_CONFIG_HOME nor HOME is set)");
        return 1;
    }
    std::string command = UnitWord(InstallLayout::ProgramPath()) + " notifications --deliver";
    // Made absolute because the service does not start in the folder this command was run from.
    // Without a profile option, the default profile is looked up at each delivery.
    if (!profile.empty()) command += " --profile " + UnitWord(fs::absolute(profile, ec).string());
    const std::string service = std::string("[Unit]\nDescription=Traffic Racer reminders\n\n[Service]\nType=oneshot\n") +
                                "ExecStart=" + command + "\n";
    // The calendar rule fires at minutes 0, 15, 30 and 45 of each hour, and Persistent makes up
    // for a run missed while the timer was inactive.
    const std::string timer =
        "[Unit]\nDescription=Traffic Racer reminders every 15 minutes\n\n[Timer]\nOnCalendar=*:0/15\n"
        "Persistent=true\n\n[Install]\nWantedBy=timers.target\n";
    const fs::path servicePath = folder / (std::string(UNIT_NAME) + ".service");
    const fs::path timerPath = folder / (std::string(UNIT_NAME) + ".timer");
    if (!WriteFile(servicePath, service) || !WriteFile(timerPath, timer)) {
        std::fprintf(stderr, "traffic-racer: cannot write the timer to %s\n", folder.c_str());
        return 1;
    }
    std::printf("Wrote %s and %s\n", servicePath.c_str(), timerPath.c_str());
    // systemd has to reread its unit files before it can enable one that was just written.
    if (!Systemctl({"daemon-reload"}) || !Systemctl({"enable", "--now", std::string(UNIT_NAME) + ".timer"})) {
        std::fprintf(stderr,
                     "traffic-racer: systemd did not start the timer; start it in your session with "
                     "'systemctl --user enable --now %s.timer'\n",
                     UNIT_NAME);
        return 1;
    }
    std::printf("Reminders are delivered every 15 minutes.\n");
    return 0;
}

int RemoveTimer() {
    const fs::path folder = UnitFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "traffic-racer: no folder for systemd user units (neither XDG_CONFIG_HOME nor HOME is set)\n");
        return 1;
    }
    const std::string timerName = std::string(UNIT_NAME) + ".timer";
    const fs::path timerPath = folder / timerName;
    const fs::path servicePath = folder / (std::string(UNIT_NAME) + ".service");
    std::error_code ec;
    const bool present = fs::exists(timerPath, ec) || fs::exists(servicePath, ec);
    // Disabling comes before the files are deleted, since systemctl reads the timer's install
    // section to find the links to remove. Its result is ignored.
    if (present) Systemctl({"disable", "--now", timerName});  // may already be stopped
    bool removed = true;
    // Both files are tried even if the first cannot be removed. A file that does not exist sets no
    // error, so a half-installed timer is cleaned up too.
    for (const fs::path& p : {timerPath, servicePath}) {
        fs::remove(p, ec);
        if (ec) {
            std::fprintf(stderr, "traffic-racer: cannot remove %s: %s\n", p.c_str(), ec.message().c_str());
            removed = false;
        }
    }
    if (!removed) return 1;
    // Makes systemd forget the units whose files are now gone.
    if (present) Systemctl({"daemon-reload"});
    std::printf(present ? "Removed the reminders timer.\n" : "No reminders timer was installed.\n");
    return 0;
}

}  // namespace

// The parser writes into `options` while parsing, so the object must outlive the command's parse.
void AddNotificationsOptions(CLI::App& command, NotificationsOptions& options) {
    command.add_option("--profile", options.profile, "Profile database file (default: the player's profile)");
    command.add_flag("--json", options.json, "List as JSON");
    command.add_flag("--deliver", options.deliver,
                     "Show the due reminders on the desktop (org.freedesktop.Notifications) and remove them");
    auto* install =
        command.add_flag("--install-timer", options.installTimer, "Install a systemd user timer that delivers every 15 minutes");
    auto* remove = command.add_flag("--remove-timer", options.removeTimer, "Remove that timer");
    // Giving both timer flags is a parse error, so RunNotifications never has to choose between
    // them.
    install->excludes(remove);
}

int RunNotifications(const NotificationsOptions& options) {
    // The timer jobs return before any profile is opened. Among the rest, --deliver wins over
    // --json, which only shapes the list.
    if (options.removeTimer) return RemoveTimer();
    if (options.installTimer) return InstallTimer(options.profile);

    const std::string path = engine::ProfilePath::Resolve(
        options.profile.empty() ? std::nullopt : std::optional<std::string>(options.profile));
    if (path.empty()) return 1;
    std::unique_ptr<engine::PreferenceStore> profile = engine::PreferenceStore::OpenFile(path);
    // A store without a file behind it is refused: its reminders would not be the player's, and
    // removals would not last.
    if (!profile->IsPersistent()) {
        std::fprintf(stderr, "traffic-racer: %s\n", profile->ErrorMessage().c_str());
        return 1;
    }
    std::unique_ptr<engine::NotificationStore> store = engine::NotificationStore::OpenBeside(*profile);
    // Read once, so that the whole run judges what is due against the same moment.
    const int64_t now = engine::DateTimeProvider::Current().NowUtc().epochSeconds;
    if (options.deliver) return Deliver(*store, now);
    return List(store->Pending(), now, options.json);
}
