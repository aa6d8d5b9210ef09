#pragma once

#include <string>

#include <CLI/CLI.hpp>

// The race choices `run` and `play` share: --mode, --world, --car, --bet, and the check of a
// driver name.
void AddRaceChoiceOptions(CLI::App& command, std::string& mode, int& world, int& car, int& bet);
CLI::Validator DriverCheck();
