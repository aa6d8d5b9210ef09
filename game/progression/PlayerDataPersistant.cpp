#include "game/progression/PlayerDataPersistant.h"

#include "engine/prefs/PlayerPrefs.h"

namespace game {

PlayerDataPersistant& PlayerDataPersistant::Instance() {
    static PlayerDataPersistant profile;
    return profile;
}

void PlayerDataPersistant::SaveGameData() { engine::PlayerPrefs::Save(); }

}  // namespace game
