/*
 * Runs the game binary as a child process and gathers its exit status and output. The child points
 * both output streams at a temporary log, adjusts its environment, then looks up the binary and
 * executes it. The parent waits for it to end before reading and deleting the log.
 */
#include "support/ProgramProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

std::string Binary() {
    // A build elsewhere (or an installed program) can be tested by naming it.
    if (const char* other = std::getenv("TR_TRAFFIC_RACER"); other && *other) return other;
    return std::string(TR_BINARY_DIR) + "/app/traffic-racer";
}

std::string ShellQuoted(const std::string& s) {
    std::string out = "'";
    // A single quote cannot appear inside single quotes, so each one closes the word, adds an
    // escaped quote and reopens: it's becomes 'it'\''s'.
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

void RemoveProfileFiles(const std::filesystem::path& profile) {
    std::error_code ignored;
    // The empty suffix is the profile itself.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(profile.string() + suffix, ignored);
}

Outcome RunProgram(const std::vector<std::string>& args, bool display,
                   const std::vector<std::pair<std::string, std::string>>& environment) {
    std::filesystem::path log = std::filesystem::temp_directory_path() /
                                ("tr-run-" + std::to_string(getpid()) + "-" + std::to_string(rand()) + ".log");
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        if (!display) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        // Applied last, so an entry here overrides the display removal and the software rendering
        // default.
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        std::string binary = Binary();
        std::vector<char*> argv{binary.data()};
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only when execv fails; _exit skips the exit handlers inherited from the test
        // process.
        _exit(127);
    }
    Outcome outcome;
    int status = 0;
    waitpid(pid, &status, 0);
    // An abort (signal 6) gives 134.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    outcome.output = text.str();
    std::filesystem::remove(log);
    return outcome;
}

}  // namespace testsupport
