/*
 * Fills the page's texts from the game services each time the component is enabled. Refresh writes
 * the sign-in line, then follows kind: it either matches achievement records to the rows by id, or
 * asks BoardLines for the text of each mode's board. No results are kept between refreshes, and
 * going back just deactivates the object, so the next opening reads the services again.
 */
#include "game/foundation/GameMessages.h"
#include "game/frontend/GameServicesPage.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/core/DateTime.h"
#include "engine/core/Reflect.h"
#include "engine/services/GameServices.h"
#include "game/frontend/SoundManager.h"
#include "game/race/GameMode.h"
#include "game/race/GameUtils.h"
#include "game/race/PlayGameCenterManager.h"

namespace game {

TR_REGISTER_TYPE(GameServicesPage, MonoBehaviour) {
    TR_FIELD(kind);
    TR_FIELD(rows);
    TR_FIELD(achievementIds);
    TR_FIELD(achievementTitles);
    TR_FIELD(boardTexts);
    TR_FIELD(statusText);
    t.Handler<&GameServicesPage::OnClickBack>(msg::OnClickBack);
}

namespace {

// Ten characters cover a date such as 2024-05-01 and cut off whatever follows it.
std::string DateOf(int64_t epochSeconds) {
    return DateTime::FromEpochSeconds(epochSeconds).ToString().substr(0, 10);
}

}  // namespace

std::string GameServicesPage::BoardLines(std::string_view board, int32_t count) {
    std::vector<LeaderboardScore> scores = GameServices::Current().TopScores(board, count);
    // TopScores decides which scores are listed; this only reorders them by date, so the first
    // line is the newest of them and not the highest.
    std::stable_sort(scores.begin(), scores.end(),
                     [](const LeaderboardScore& a, const LeaderboardScore& b) { return a.postedAtUtc > b.postedAtUtc; });
    if (scores.empty()) return "No scores yet";
    std::string lines;
    // The line break goes before each line but the first, so the text has no empty last line.
    // Scores are right-aligned to ten characters: "12,340" gets four spaces in front.
    for (const LeaderboardScore& s : scores)
        lines += fmt::format("{}{:>10}   {}", lines.empty() ? "" : "\n", GameUtils::GetValueFormated(static_cast<int32_t>(s.score)),
                             DateOf(s.postedAtUtc));
    return lines;
}

void GameServicesPage::Refresh() {
    GameServices& services = GameServices::Current();
    if (Text* status = statusText.Get())
        status->SetText(services.IsSignedIn() ? "Signed in as " + services.UserName() : "Not signed in");
    if (kind == Kind::Achievements) {
        const std::vector<AchievementRecord> records = services.Achievements();
        for (size_t i = 0; i < rows.size(); ++i) {
            Text* row = rows[i].Get();
            if (!row) continue;
            // A row beyond the id list is blanked, so it keeps no earlier text.
            if (i >= achievementIds.size()) {
                row->SetText("");
                continue;
            }
            const auto found = std::find_if(records.begin(), records.end(),
                                            [&](const AchievementRecord& r) { return r.id == achievementIds[i]; });
            // A title list shorter than the id list is allowed; the id is shown instead.
            const std::string title = i < achievementTitles.size() ? achievementTitles[i] : achievementIds[i];
            if (found == records.end())
                row->SetText(fmt::format("{}   0%", title));
            else if (found->unlocked)
                row->SetText(fmt::format("{}   Unlocked {}", title, DateOf(found->unlockedAtUtc)));
            else
                row->SetText(fmt::format("{}   {}%", title, static_cast<int>(found->percent)));
        }
        return;
    }
    // A text's index is taken as the GameMode value, so the order of boardTexts must follow that
    // enum.
    for (size_t mode = 0; mode < boardTexts.size(); ++mode)
        if (Text* text = boardTexts[mode].Get())
            text->SetText(BoardLines(PlayGameCenterManager::LeaderboardFor(static_cast<GameMode>(mode)), SCORES_PER_BOARD));
}

void GameServicesPage::OnClickBack() {
    if (SoundManager* sound = SoundManager::Instance()) sound->Click();
    gameObject()->SetActive(false);
}

}  // namespace game
