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

bool IsWhite(const engine::Color32& c);
bool IsGrey(const engine::Color32& c);
int Distance(const engine::Color32& a, const engine::Color32& b);
std::string Describe(const engine::Color32& c);

}  // namespace desktoptest
