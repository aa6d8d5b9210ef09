#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/race/GameMode.h"

namespace game {

// The game's side of the platform's game services: sign-in, achievements and leaderboards.
// Reports are skipped while nobody is signed in. One instance, created on first use, which
// asks for a sign-in when it is created.
class PlayGameCenterManager {
public:
    // Account settings of the game services.
    static constexpr std::string_view WRONG_LANE_ACHIEVEMENT = "wrong_lane_30_seconds";
    static constexpr std::string_view TIME_TRIAL_DISTANCE_ACHIEVEMENT = "time_trial_5000_meters";
    // The best-score board of modes Single, Double and TimeTrial; empty for the other modes.
    static std::string_view LeaderboardFor(GameMode mode);

    static PlayGameCenterManager& Instance();
    // Drops the instance; the next Instance() creates (and signs in) a new one.
    static void ResetInstance();

    PlayGameCenterManager();

    bool Authenticated() const;
    // Asks the services to sign the local user in, once: a repeated call while signing in or
    // signed in only warns.
    void Authenticate();
    void UnlockAchievement(std::string_view achId, double progress);
    void PostToLeaderboard(int64_t score, std::string_view leaderboardID);
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    void ResetAchievements() {}

    bool Authenticating = false;  // a sign-in was requested and has not finished
    std::string authproMessage;   // sign-in status text

private:
    static std::unique_ptr<PlayGameCenterManager>& Slot();
};

}  // namespace game
