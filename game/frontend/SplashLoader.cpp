/*
 * Starts a coroutine that loads the game scene in the background and, frame by frame, writes its
 * progress to a text and a bar. A load that cannot start or that fails leaves its reason in a
 * static string and quits the application.
 */
#include "game/frontend/SplashLoader.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/content/SceneManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(SplashLoader, MonoBehaviour) {
    TR_FIELD(percText);
    TR_FIELD(barImg);
}

void SplashLoader::Start() { StartCoroutine(LoadGameScene()); }

engine::Routine SplashLoader::LoadGameScene() {
    co_await WaitForEndOfFrame();
    _operation = SceneManager::LoadSceneAsync(GAME_SCENE_INDEX);
    while (_operation && !_operation->isDone()) {
        // A progress of 0.9 already counts as full: 0.45 shows as 50.0% with the bar at 0.5, and
        // anything above 0.9 is held at 100.0%.
        const float p = std::clamp(_operation->progress() / 0.9f, 0.0f, 1.0f);
        if (Text* text = percText.Get()) {
            text->SetText(fmt::format("{:.1f}%", p * 100.0f));
            Log::Info(" this.percText.text  :: " + text->text());
        }
        if (Image* bar = barImg.Get()) bar->SetFillAmount(p);
        co_await WaitForEndOfFrame();
    }
    if (!_operation || _operation->failed()) {
        // Broken content: say so on the splash and in the log, and let the program end with it.
        _failure.clear();
        if (_operation)
            for (const std::string& line : _operation->result().Lines()) _failure += line + "\n";
        // Reached when there is no operation at all, or when a failed one has no lines in its
        // result.
        if (_failure.empty()) _failure = "the game scene (build index 1) is missing from the build list\n";
        Log::Error(_failure);
        if (Text* text = percText.Get()) text->SetText("The game could not be loaded");
        Application::Quit();
    }
}

}  // namespace game
