/*
 * Loads a scene in the background behind a timed progress display. The LoadScene forms choose the
 * name and label and start the Load coroutine, which polls the operation once per frame. Meanwhile
 * the component's Update advances the elapsed time that Load reads, and TapToContinue sets the
 * flag it waits for.
 */
#include "game/foundation/GameMessages.h"
#include "game/frontend/SceneLoader.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(SceneLoader, MonoBehaviour) {
    TR_FIELD(sceneName_s);
    TR_FIELD(loadingBar_I);
    TR_FIELD(loadingValue_T);
    TR_FIELD(executeInStart);
    TR_FIELD(autoLoadNextSceneOnComplete);
    TR_FIELD(waitTimeToLoad);
    TR_FIELD(sceneLoaderEnabledTime);
    t.Handler<static_cast<void (SceneLoader::*)()>(&SceneLoader::LoadScene)>(msg::LoadScene);
    t.Handler<&SceneLoader::TapToContinue>(msg::TapToContinue);
}

void SceneLoader::Start() {
    if (executeInStart) LoadScene();
}

void SceneLoader::LoadScene() { StartCoroutine(Load("LOADING...     ", false)); }

void SceneLoader::LoadScene(const std::string& sceneName) {
    sceneName_s = sceneName;
    LoadScene();
}

void SceneLoader::LoadScene(const std::string& sceneName, bool hideWhenDone) {
    sceneName_s = sceneName;
    StartCoroutine(Load("LOADING Assets...     ", hideWhenDone));
}

engine::Routine SceneLoader::Load(std::string label, bool hideWhenDone) {
    // The scene name is read only after this frame, so a name changed in the meantime is the one
    // loaded.
    co_await NextFrame();
    _operation = SceneManager::LoadSceneAsync(sceneName_s);
    if (!_operation) co_return;
    _operation->SetAllowSceneActivation(false);
    while (!_operation->isDone()) {
        // Update goes on adding time while a tap is awaited; unclamped, 6 of 5 seconds would read
        // 120%. The figure shows time waited, not loading progress: 2.5 of 5 seconds reads 50%.
        sceneLoaderEnabledTime = std::min(sceneLoaderEnabledTime, waitTimeToLoad);
        // Written after the clamp as well, so that the full wait reads 100% rather than the
        // last value short of it.
        const float done = waitTimeToLoad > 0.0f ? sceneLoaderEnabledTime / waitTimeToLoad : 1.0f;
        if (Text* value = loadingValue_T.Get())
            value->SetText(fmt::format("{}{}%", label, static_cast<int>(done * 100.0f)));
        if (Image* bar = loadingBar_I.Get()) bar->SetFillAmount(done);
        // All three must hold in the same frame: the load far enough along, leave to go on, and
        // the full wait served. An early tap is remembered, so it does not shorten the wait.
        if (_operation->progress() >= 0.9f && autoLoadNextSceneOnComplete && sceneLoaderEnabledTime >= waitTimeToLoad)
            _operation->SetAllowSceneActivation(true);
        co_await NextFrame();
    }
    // A failed load leaves the loop as well; its lines are logged and the hiding below still
    // applies.
    if (_operation->failed())
        for (const std::string& line : _operation->result().Lines()) Log::Error(line);
    if (hideWhenDone) gameObject()->SetActive(false);
}

}  // namespace game
