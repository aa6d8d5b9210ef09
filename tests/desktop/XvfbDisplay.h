#pragma once

#include <sys/types.h>
#include <string>

namespace desktoptest {

// A display for window tests: the one in DISPLAY when set, else a private Xvfb started on a free
// display number (Xvfb picks it itself, so parallel test processes never collide) and stopped
// when the process ends.
class XvfbDisplay {
public:
    // The shared display of this test process; started on first use.
    static XvfbDisplay& Get();

    // True when DISPLAY names a display (given, or our Xvfb's); otherwise why not.
    bool Ready(std::string& why) const {
        why = _problem;
        return _problem.empty();
    }

    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

private:
    XvfbDisplay();
    void Start();

    pid_t _pid = -1;
    std::string _problem;
};

// Skips the current test, saying why, when there is no display to draw on.
#define TR_REQUIRE_DISPLAY()                                                      \
    do {                                                                          \
        std::string why_;                                                         \
        if (!::desktoptest::XvfbDisplay::Get().Ready(why_)) GTEST_SKIP() << why_; \
    } while (0)

}  // namespace desktoptest
