#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The in-game page of the local game services: the achievements with their progress, or the
// best scores of each mode's board, newest first, with their dates. Filled whenever it opens.
class GameServicesPage : public engine::MonoBehaviour {
public:
    enum class Kind : int32_t { Achievements = 1, Leaderboards = 2 };
    static constexpr int32_t SCORES_PER_BOARD = 8;

    void OnEnable() override { Refresh(); }
    void Refresh();
    void OnClickBack();

    // "  12,340   2024-05-01" lines of one board, newest first; "No scores yet" when empty.
    static std::string BoardLines(std::string_view board, int32_t count);

    Kind kind = Kind::Achievements;
    // Achievements: one text per known achievement, with its id and title.
    std::vector<engine::Handle<engine::Text>> rows;
    std::vector<std::string> achievementIds;
    std::vector<std::string> achievementTitles;
    // Leaderboards: one text per mode 0 to 2.
    std::vector<engine::Handle<engine::Text>> boardTexts;
    engine::Handle<engine::Text> statusText;  // who is signed in
};

}  // namespace game
