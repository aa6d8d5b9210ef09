/*
 * Registers command-line options whose values are checked during parsing, so an unknown mode or
 * driver name is refused before the command does any work. A check accepts by returning an empty
 * string and refuses by returning the message to print.
 */
#include "app/RaceOptions.h"

#include "app/Autopilot.h"
#include "app/RaceRunner.h"

void AddRaceChoiceOptions(CLI::App& command, std::string& mode, int& world, int& car, bool allowMulti) {
    // allowMulti is captured by value because the validator outlives this call.
    auto modeCheck = CLI::Validator(
        [allowMulti](std::string& value) -> std::string {
            const auto parsed = ParseGameMode(value);
            if (!parsed || (!allowMulti && *parsed == game::GameMode::Multi))
                return "unknown mode '" + value + "' (Single, Double, TimeTrial or FreeRide)";
            return {};
        },
        "MODE");
    command.add_option("--mode", mode, "Game mode: Single, Double, TimeTrial or FreeRide")->check(modeCheck);
    // Only negatives are refused here; the upper bound depends on the loaded content, so
    // ChooseRace checks it.
    command.add_option("--world", world, "World index (0 is the first)")->check(CLI::NonNegativeNumber);
    command.add_option("--car", car, "Car index in the race controller's car list")->check(CLI::NonNegativeNumber);
}

CLI::Validator DriverCheck() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            return autopilot::ParseDriveMode(value) ? std::string()
                                                    : "unknown driver '" + value + "' (survive or seek)";
        },
        "DRIVER");
}
