#include "app/ResultsReplay.h"

#include "app/RaceRunner.h"
#include "engine/content/ContentLibrary.h"
#include "game/foundation/GameMessages.h"
#include "game/frontend/UIManager.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/Configurations.h"

void ForgetPlayback() {
    engine::ContentLibrary::Clear();
    game::Configurations::Reload();
    game::PlayerDataPersistant::ResetInstance();
}

bool OpenGarage(game::GameMode mode, int32_t world, int32_t car, int32_t bet, const std::function<void()>& frame,
                std::vector<std::string>* screens, std::string& problem) {
    frame();
    if (!ChooseRace(mode, world, car, problem, frame, nullptr, bet, "garage")) return false;
    const game::UIManager* ui = game::UIManager::Instance();
    if (!ui || ui->currPage() != game::UIScreens::GarageScreen) {
        problem = "the garage did not open";
        return false;
    }
    if (screens) screens->emplace_back("garage");
    return true;
}

std::optional<game::ReplayWatch::View> ParseWatchView(std::string_view name) {
    if (name == "replay") return game::ReplayWatch::View::Run;
    if (name == "last-hit") return game::ReplayWatch::View::LastHit;
    return std::nullopt;
}

const char* WatchViewName(game::ReplayWatch::View view) {
    switch (view) {
        case game::ReplayWatch::View::Run: return "replay";
        case game::ReplayWatch::View::LastHit: return "last-hit";
        case game::ReplayWatch::View::None: break;
    }
    return "none";
}

const char* WatchViewMethod(game::ReplayWatch::View view) {
    const engine::MessageId& method =
        view == game::ReplayWatch::View::LastHit ? game::msg::OnClickWatchLastHit : game::msg::OnClickWatchReplay;
    return method.Name().c_str();
}
