/*
 * Runs the program under test as a child process and loads the pictures it saves, with colour
 * predicates for judging their pixels. RunProgram sends the child's output to a temporary log,
 * waits for it to end, then reads the log back and deletes it. Picture::Load must succeed before
 * At is used on the pixels.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <stb_image.h>

namespace desktoptest {

std::string Binary() {
    // A build elsewhere (or an installed program) can be tested by naming it.
    if (const char* other = std::getenv("TR_TRAFFIC_RACER"); other && *other) return other;
    return std::string(TR_BINARY_DIR) + "/app/traffic-racer";
}

Outcome RunProgram(const std::vector<std::string>& args, bool display) {
    std::filesystem::path log = std::filesystem::temp_directory_path() /
                                ("tr-view-" + std::to_string(getpid()) + "-" + std::to_string(rand()) + ".log");
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        if (!display) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        // The final 0 keeps a value the caller has already set.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        std::string binary = Binary();
        std::vector<char*> argv{binary.data()};
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached when execv fails; _exit leaves without flushing stdio buffers copied from the
        // parent.
        _exit(127);
    }
    Outcome outcome;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by signal 11 reports 128 + 11 = 139.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    outcome.output = text.str();
    std::filesystem::remove(log);
    return outcome;
}

bool Picture::Load(const std::string& path) {
    int channels = 0;
    // Asks for three channels whatever the file holds, matching the three bytes per pixel in At.
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!data) return false;
    rgb.assign(data, data + static_cast<size_t>(width) * height * 3);
    stbi_image_free(data);
    return true;
}

engine::Color32 Picture::At(int x, int y) const {
    // Positions outside the picture read its nearest edge pixel.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
    return {p[0], p[1], p[2], 255};
}

bool IsWhite(const engine::Color32& c) { return c.r > 170 && c.g > 170 && c.b > 170; }
bool IsGrey(const engine::Color32& c) {
    int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi - lo < 22 && hi > 55 && hi < 170;
}
int Distance(const engine::Color32& a, const engine::Color32& b) {
    // The largest single channel difference: (10, 20, 30) against (12, 20, 25) is 5.
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}
std::string Describe(const engine::Color32& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

}  // namespace desktoptest
