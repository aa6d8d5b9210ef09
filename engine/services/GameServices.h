#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/AchievementRecord.h"
#include "engine/services/LeaderboardScore.h"

namespace engine {

// Sign-in, achievements and leaderboards of the platform's game services.
//
// Completion callbacks run on the caller's (main) thread before the call returns: the local
// services have nothing to wait for, and a caller that only logs the result sees it in the same
// frame. A callback gets true when the report was stored.
class GameServices {
public:
    using Completion = std::function<void(bool success)>;

    enum class Screen : int32_t { None = 0, Achievements = 1, Leaderboards = 2 };

    virtual ~GameServices() = default;

    virtual bool IsSignedIn() const = 0;
    // Empty while signed out.
    virtual std::string UserName() const = 0;
    virtual void SignIn(Completion done = {}) = 0;
    virtual void SignOut() = 0;

    // Raises the achievement's progress to percent (clamped to 0..100); it unlocks at 100.
    // Refused (false) while signed out or for an empty id or a percent that is not a number.
    virtual void ReportProgress(std::string_view achievementId, double percent, Completion done = {}) = 0;
    // The signed-in user's achievements, by id; empty while signed out.
    virtual std::vector<AchievementRecord> Achievements() const = 0;

    // Adds the score to the board's history. Refused while signed out or for an empty board name.
    virtual void ReportScore(std::string_view board, int64_t score, Completion done = {}) = 0;
    // The signed-in user's best score on the board.
    virtual std::optional<int64_t> BestScore(std::string_view board) const = 0;
    // The board's n highest scores, highest first; equal scores in the order they were posted.
    virtual std::vector<LeaderboardScore> TopScores(std::string_view board, int n) const = 0;

    // Asks the front end to show the services' own screen; it reads and clears the request.
    void ShowScreen(Screen screen) { _requestedScreen = screen; }
    Screen RequestedScreen() const { return _requestedScreen; }
    void ClearRequestedScreen() { _requestedScreen = Screen::None; }

    // The installed services; until something is installed, local services on an in-memory
    // database answer (signed out).
    static GameServices& Current();
    // Not owned; nullptr goes back to the in-memory services.
    static void Install(GameServices* services);

private:
    Screen _requestedScreen = Screen::None;
};

}  // namespace engine
