/*
 * Registers the race choices on a command and checks mode and driver names with the parsers that
 * later code uses, so an accepted name is one they can read.
 */
#include "app/RaceOptions.h"

#include "app/Autopilot.h"
#include "app/NumberOption.h"
#include "app/RaceRunner.h"

void AddRaceChoiceOptions(CLI::App& command, std::string& mode, int& world, int& car, int& bet) {
    auto modeCheck = CLI::Validator(
        [](std::string& value) -> std::string {
            return ParseGameMode(value) ? std::string()
                                        : "unknown mode '" + value + "' (Single, Double, TimeTrial, FreeRide or Multi)";
        },
        "MODE");
    command.add_option("--mode", mode, "Game mode: Single, Double, TimeTrial, FreeRide or Multi")->check(modeCheck);
    // Only the lower bound is checked here, so "-1" is refused as less than 0. An index past the
    // end of the content passes and is caught by ChooseRace, once the content is loaded.
    AddNumberOption(command, "--world", world, "World index (0 is the first; Multi races the bet's world)", 0);
    AddNumberOption(command, "--car", car, "Car index in the race controller's car list", 0);
    AddNumberOption(command, "--bet", bet, "Multi: the bet's index on the bet map (0 is the first)", 0);
}

CLI::Validator DriverCheck() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            return autopilot::ParseDriveMode(value) ? std::string()
                                                    : "unknown driver '" + value + "' (survive or seek)";
        },
        "DRIVER");
}
