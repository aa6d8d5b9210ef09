#pragma once

#include "game/foundation/EngineTypes.h"

namespace game {

// The player profile, created on first use. For now it only flushes the preference store on
// save; the coins, level, tickets, cars and worlds it loads and saves come with the profile work.
class PlayerDataPersistant {
public:
    static PlayerDataPersistant& Instance();

    // Reads nothing yet.
    void Load() {}
    // Flushes the preference store.
    void SaveGameData();
};

}  // namespace game
