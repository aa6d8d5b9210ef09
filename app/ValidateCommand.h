#pragma once

#include "app/InstallLayout.h"
#include <string>
#include <vector>

#include "engine/content/ContentError.h"

struct ValidateOptions {
    std::string assets = InstallLayout::AssetsFolder();
};

// What a check of the assets folder found.
struct ValidationReport {
    std::vector<engine::ContentError> problems;  // in the order found, each once
    int worlds = 0;
    int ambients = 0;  // over all worlds
    int blocks = 0;    // distinct block templates the worlds use, opening and closing ones included
};

// Loads every piece of content of the folder (project settings, the scenes, the templates, the
// configuration asset, the worlds' looks) and checks what the game relies on beyond loading:
// every world has track data; every ambient its schedule can ask for exists; block ids,
// frequencies and cache sizes are sound, and no cache can run dry while streaming; for every
// ambient, difficulty, relax state and exit link some block may come next.
ValidationReport ValidateContent(const std::string& assets);

// `traffic-racer validate`: prints each problem as "<file>: <pointer>: <problem>" on standard
// error and exits 2, or prints "content OK: N worlds, M ambients, K blocks" and exits 0.
int RunValidate(const ValidateOptions& options);
