/*
 * Brings the game back to its garage after a replay was watched, one frame at a time through a
 * callback the caller supplies. WaitForGameScene runs frames and asks Reopening after each where
 * the loading stands; once the game scene is in, OpenGarage presses through the menus. The rest
 * resets the data shared between playbacks and translates the names of the replay views.
 */
#include "app/ResultsReplay.h"

#include <fmt/format.h>

#include "app/RaceRunner.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/foundation/GameMessages.h"
#include "game/frontend/SceneLoader.h"
#include "game/frontend/UIManager.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/Configurations.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"

// Call it once the playback's world is gone, as LastHitSeconds does, because it clears content
// that loaded scenes may still use.
void ForgetPlayback() {
    engine::ContentLibrary::Clear();
    game::Configurations::Reload();
    game::PlayerDataPersistant::ResetInstance();
}

namespace {

const game::SceneLoader* LoaderOfLoadedScenes() {
    if (!engine::Runtime::Exists()) return nullptr;
    for (const auto& scene : engine::Runtime::Current().Scenes()) {
        // Library scenes and scenes still loading are passed over, so a loader is found just in a
        // scene that is really up.
        if (scene->isLibrary() || !scene->isLoaded()) continue;
        for (engine::GameObject* root : scene->RootObjects())
            if (const game::SceneLoader* loader = root->GetComponentInChildren<game::SceneLoader>(true)) return loader;
    }
    return nullptr;
}

}  // namespace

bool GameSceneIn() { return game::GamePlay::Instance() && game::UIManager::Instance() && game::GameCore::Instance(); }

ReopeningState Reopening(std::string& problem) {
    // Tested first, because the game scene being in settles the matter whatever became of the
    // loader.
    if (GameSceneIn()) return ReopeningState::GameIn;
    const game::SceneLoader* loader = LoaderOfLoadedScenes();
    const engine::AsyncOperation* load = loader ? loader->operation() : nullptr;
    // A loader that has not begun its operation counts as loading too. What falls through is a
    // finished load without a game scene, or no loader at all; both are failures.
    if (loader && !(load && load->isDone())) return ReopeningState::Loading;
    problem.clear();
    if (load && load->failed())
        for (const std::string& line : load->result().Lines()) problem += (problem.empty() ? "" : "\n") + line;
    // A load can succeed and still bring no race, which leaves no error lines, so a reason is made
    // up from the scene's name.
    if (problem.empty())
        problem = fmt::format("the loading screen opened no game scene (the scene '{}' holds no race)",
                              loader ? loader->sceneName_s : engine::SceneManager::GetActiveScene()->name());
    return ReopeningState::Failed;
}

bool WaitForGameScene(const std::function<void()>& frame, int maxFrames, std::vector<std::string>* screens,
                      std::string& problem) {
    if (screens) screens->emplace_back("loading");
    for (int i = 0; i < maxFrames; ++i) {
        // The frame runs before the check, so a scene that comes in on the last permitted frame
        // still counts.
        frame();
        switch (Reopening(problem)) {
            case ReopeningState::GameIn: return true;
            case ReopeningState::Failed: return false;
            case ReopeningState::Loading: break;
        }
    }
    problem = fmt::format("the loading screen had not let the game scene in after {} frames", maxFrames);
    return false;
}

bool OpenGarage(game::GameMode mode, int32_t world, int32_t car, int32_t bet, const std::function<void()>& frame,
                std::vector<std::string>* screens, std::string& problem) {
    // Gives the newly loaded scene one frame before the menus are pressed.
    frame();
    if (!ChooseRace(mode, world, car, problem, frame, nullptr, bet, "garage")) return false;
    const game::UIManager* ui = game::UIManager::Instance();
    // ChooseRace reporting success is not enough: the page now showing must be the garage.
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
    // An empty or unknown name gives no view, which RaceHeadless turns into None.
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
