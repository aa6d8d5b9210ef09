#pragma once

#include <cstdint>
#include <string>

#include "app/InstallLayout.h"

namespace CLI {
class App;
}

struct CareerOptions {
    double hours = 1.0;  // of play on the manual clock: races, results and menus
    uint32_t seed = 1;
    std::string profile;  // empty: a throwaway profile in memory, as a new player has
    std::string mode = "Single";
    std::string driver = "survive";
    double raceSeconds = 300.0;  // cap on one race's live time
    // What it buys (--buys car,upgrade,world); the priority is always car, upgrade, world.
    bool buysCars = true;
    bool buysUpgrades = true;
    bool buysWorlds = true;
    std::string assets = InstallLayout::AssetsFolder();
};

// --hours, --seed, --profile, --mode, --driver, --buys, --race-seconds, --assets.
void AddCareerOptions(CLI::App& command, CareerOptions& options);

// Plays race after race on one profile through the menus, as `run` does, and after each race
// spends the coins as a simple player would: the next car in the garage when it pays for it,
// else one more upgrade level of the car it drives, else the next world (bought on the map on
// the way to the next race). Prints JSON lines: "start", one "race" per race, one "purchase"
// per purchase, "end". Exit status 0; 1 when the flow stopped (the reason on standard error and
// in the "end" line); 2 for a wrong option or broken content.
int RunCareer(const CareerOptions& options);
