#pragma once

#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The landing menu's buttons: play, the game choice, options, the game services' pages, the
// store and web links and exit. Its own object is the menu.
class LandingPage : public engine::MonoBehaviour {
public:
    // The player chose the multi-mode game; lives for the process.
    static inline bool arenaMode = false;

    // Names of the project settings' links the menu opens.
    static constexpr std::string_view RATE_LINK = "rate";
    static constexpr std::string_view MORE_GAMES_LINK = "moreGames";
    static constexpr std::string_view PRIVACY_LINK = "privacy";

    void OnClickPlay();
    void OnClickChooseGame(bool arenaM);
    void OnClickOptions();
    void OnClickSettings();
    void OnClickAchievements();
    void OnClickLeaderboard();
    // Saves the profile, then asks the application to quit.
    void OnClickExit();
    void OnClickRate();
    void MoreGame();
    void PrivacyPolicy();
    void SetActive(bool state);

private:
    static void OpenLink(std::string_view name);
};

}  // namespace game
