#pragma once

#include <cstdint>
#include <string>

struct RunOptions {
    int frames = 600;
    double frameSeconds = 1.0 / 60.0;
    std::string scene = "Demo";
    std::string assets = TR_DEFAULT_ASSETS;
    uint32_t seed = 1;
    std::string profile;
};

// Loads the scene headless, steps the frames and prints one JSON line; returns the exit status
// (2 for broken content).
int RunHeadless(const RunOptions& options);
