/*
 * Passes the game's achievement reports, scores and requests for platform screens on to the
 * engine's game services, provided a user is signed in. Creating the single instance starts a
 * sign-in, and the two screen calls start another when nobody is signed in. Answers arrive through
 * callbacks, and the flag shared between Authenticate and its callback keeps two requests from
 * overlapping.
 */
#include "game/race/PlayGameCenterManager.h"

#include "engine/core/Log.h"
#include "engine/services/GameServices.h"

namespace game {

std::string_view PlayGameCenterManager::LeaderboardFor(GameMode mode) {
    switch (mode) {
        case GameMode::Single:
            return "best_score_single";
        case GameMode::Double:
            return "best_score_double";
        case GameMode::TimeTrial:
            return "best_score_time_trial";
        default:
            return {};
    }
}

std::unique_ptr<PlayGameCenterManager>& PlayGameCenterManager::Slot() {
    static std::unique_ptr<PlayGameCenterManager> instance;
    return instance;
}

PlayGameCenterManager& PlayGameCenterManager::Instance() {
    std::unique_ptr<PlayGameCenterManager>& slot = Slot();
    if (!slot) slot = std::make_unique<PlayGameCenterManager>();
    return *slot;
}

void PlayGameCenterManager::ResetInstance() { Slot().reset(); }

PlayGameCenterManager::PlayGameCenterManager() : authproMessage("Signing In.") { Authenticate(); }

bool PlayGameCenterManager::Authenticated() const { return engine::GameServices::Current().IsSignedIn(); }

void PlayGameCenterManager::Authenticate() {
    if (Authenticated() || Authenticating) {
        engine::Log::Warning("Ignoring repeated call to Authenticate().");
        return;
    }
    // Raised before the call because a local service runs the callback inside SignIn; raised
    // afterwards, the flag would stay set and block later attempts. The callback clears it on
    // failure as well as success, so a failed sign-in can be tried again.
    Authenticating = true;
    // The local services answer before SignIn returns; a platform that answers later clears
    // the flag then.
    engine::GameServices::Current().SignIn([this](bool) { Authenticating = false; });
}

void PlayGameCenterManager::UnlockAchievement(std::string_view achId, double progress) {
    if (!Authenticated()) return;
    engine::GameServices::Current().ReportProgress(achId, progress, [](bool) {});
}

// The callback owns a string copy of the board's name, since it may run after the text behind the
// caller's view is gone.
void PlayGameCenterManager::PostToLeaderboard(int64_t score, std::string_view leaderboardID) {
    if (!Authenticated()) return;
    // A post that went through is routine; only one that failed is worth a line.
    engine::GameServices::Current().ReportScore(leaderboardID, score, [board = std::string(leaderboardID)](bool success) {
        if (!success) engine::Log::Warning("The score could not be posted to the leaderboard '" + board + "'");
    });
}

void PlayGameCenterManager::ShowAchievementsUI() {
    // The screen does not open by itself once the sign-in succeeds; the caller has to ask again.
    if (!Authenticated()) return Authenticate();
    engine::GameServices::Current().ShowScreen(engine::GameServices::Screen::Achievements);
}

void PlayGameCenterManager::ShowLeaderboardUI() {
    if (!Authenticated()) return Authenticate();
    engine::GameServices::Current().ShowScreen(engine::GameServices::Screen::Leaderboards);
}

}  // namespace game
