#pragma once

#include <string>

#include <CLI/CLI.hpp>

// The race choices `run` and `play` share: --mode, --world, --car, and the check of a driver name.
// `allowMulti` lets --mode Multi through the parser, for a command that refuses it with its own
// message later.
void AddRaceChoiceOptions(CLI::App& command, std::string& mode, int& world, int& car, bool allowMulti);
CLI::Validator DriverCheck();
// Why --mode Multi cannot be raced from the command line.
std::string MultiModeRefusal();
