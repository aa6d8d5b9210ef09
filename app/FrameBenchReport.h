#pragma once

#include <string>

namespace desktop {
class DesktopApp;
}

// The one JSON line of a windowed benchmark (`view --bench`, `play --bench`): frame times, the
// split of a frame into logic, physics, culling, draw submission, UI and swap, and per-frame
// draw calls, triangles, state changes and allocations over the recorded frames. `extra` is
// inserted as is after the bench's name (fields with a trailing comma, or "").
std::string FrameBenchJson(const char* bench, desktop::DesktopApp& app, const std::string& extra);
