#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Color32.h"
#include "support/ProgramProcess.h"

namespace desktoptest {

using testsupport::Binary;
using testsupport::Outcome;
using testsupport::RunProgram;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool Load(const std::string& path);
    // Column x from the left, row y from the top, as the file stores them.
    engine::Color32 At(int x, int y) const;
};

// Pixels of a rectangle (x, y from the top left) that pass the test, every second row and column.
template <typename Test>
int Count(const Picture& p, int x0, int y0, int x1, int y1, Test test) {
    int n = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) n += test(p.At(x, y)) ? 1 : 0;
    return n;
}

// The red of car 0, the test profiles' car.
bool IsCarRed(const engine::Color32& c);
bool IsWhite(const engine::Color32& c);
bool IsGrey(const engine::Color32& c);
int Distance(const engine::Color32& a, const engine::Color32& b);
std::string Describe(const engine::Color32& c);

}  // namespace desktoptest
