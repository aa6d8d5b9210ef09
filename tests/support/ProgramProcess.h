#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The program under test (TR_TRAFFIC_RACER names another build or an installed one).
std::string Binary();

// The text as one word of a POSIX shell command line.
std::string ShellQuoted(const std::string& s);

// Removes a profile file and the side files SQLite may have left beside it.
void RemoveProfileFiles(const std::filesystem::path& profile);

struct Outcome {
    int status = -1;     // the exit status, or 128 + the signal that ended it
    std::string output;  // standard output and error together
};

// Runs the program with the arguments and waits for it; `display` false takes every display out
// of its environment; `environment` adds or replaces variables.
Outcome RunProgram(const std::vector<std::string>& args, bool display = true,
                   const std::vector<std::pair<std::string, std::string>>& environment = {});

}  // namespace testsupport
