/*
 * Makes sure the process has an X display: a DISPLAY already set is used as it is, otherwise a
 * private Xvfb is forked and its display number read back through a pipe. The constructor does
 * this once, on the first Get. A failed start leaves its reason in `_problem`, which Ready
 * reports; success sets DISPLAY, so Get has to be called before a window is opened. The destructor
 * stops only a server started here.
 */
#include "desktop/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace desktoptest {

XvfbDisplay& XvfbDisplay::Get() {
    static XvfbDisplay display;
    return display;
}

XvfbDisplay::XvfbDisplay() {
    const char* given = std::getenv("DISPLAY");
    if (given && *given) return;
    Start();
}

void XvfbDisplay::Start() {
    std::string xvfb;
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (access((std::string(dir) + "/Xvfb").c_str(), X_OK) == 0) {
            xvfb = std::string(dir) + "/Xvfb";
            break;
        }
    if (xvfb.empty()) {
        _problem = "no DISPLAY is set and Xvfb is not installed (tools/install-deps installs xvfb)";
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        _problem = std::string("no pipe for Xvfb: ") + std::strerror(errno);
        return;
    }
    // Xvfb writes the display number it took to the descriptor given with -displayfd, and goes
    // away with this process even if it dies without running its destructors.
    pid_t parent = getpid();
    _pid = fork();
    if (_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have died before prctl took effect, and then no signal would come.
        if (getppid() != parent) _exit(1);
        close(fds[0]);
        // If the pipe already sits on 3, closing it would take away the very descriptor Xvfb
        // writes to.
        if (fds[1] != 3) {
            dup2(fds[1], 3);
            close(fds[1]);
        }
        // What the sanitizer build preloads into our processes is not meant for the X server.
        unsetenv("LD_PRELOAD");
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(xvfb.c_str(), xvfb.c_str(), "-displayfd", "3", "-screen", "0", "1280x720x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // While this end stays open here, read would see no end of file when Xvfb dies.
    close(fds[1]);
    if (_pid < 0) {
        close(fds[0]);
        _problem = std::string("Xvfb could not start: ") + std::strerror(errno);
        return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The number may come in pieces, so reading goes on to the newline; ten silent seconds end the
    // wait.
    while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
        char buf[32];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty()) {
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
        _problem = "Xvfb started but named no display";
        return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
}

XvfbDisplay::~XvfbDisplay() {
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    int status = 0;
    waitpid(_pid, &status, 0);
}

}  // namespace desktoptest
