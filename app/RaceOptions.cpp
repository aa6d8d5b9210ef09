#include "app/RaceOptions.h"

#include "app/Autopilot.h"
#include "app/NumberOption.h"
#include "app/RaceRunner.h"

void AddRaceChoiceOptions(CLI::App& command, std::string& mode, int& world, int& car, bool allowMulti) {
    auto modeCheck = CLI::Validator(
        [allowMulti](std::string& value) -> std::string {
            const auto parsed = ParseGameMode(value);
            if (!parsed) return "unknown mode '" + value + "' (Single, Double, TimeTrial or FreeRide)";
            if (!allowMulti && *parsed == game::GameMode::Multi) return MultiModeRefusal();
            return {};
        },
        "MODE");
    command.add_option("--mode", mode, "Game mode: Single, Double, TimeTrial or FreeRide")->check(modeCheck);
    AddNumberOption(command, "--world", world, "World index (0 is the first)", 0);
    AddNumberOption(command, "--car", car, "Car index in the race controller's car list", 0);
}

std::string MultiModeRefusal() {
    return "Multi is raced through the multi-mode screens (bet and opponent search), which this version does not "
           "have yet; races take Single, Double, TimeTrial or FreeRide";
}

CLI::Validator DriverCheck() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            return autopilot::ParseDriveMode(value) ? std::string()
                                                    : "unknown driver '" + value + "' (survive or seek)";
        },
        "DRIVER");
}
