#pragma once

#include <memory>
#include <string>

#include "engine/content/AsyncOperation.h"
#include "engine/core/Handle.h"
#include "engine/core/Time.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// A loading screen that loads a scene in the background for at least `waitTimeToLoad` seconds
// and holds it back until the time is up and, unless it goes on by itself, a tap.
class SceneLoader : public engine::MonoBehaviour {
public:
    SceneLoader() { waitTimeToLoad = 5.0f; }

    void OnEnable() override { sceneLoaderEnabledTime = 0.0f; }
    void Start() override;
    void Update() override { sceneLoaderEnabledTime += Time::deltaTime(); }

    void LoadScene();
    void LoadScene(const std::string& sceneName);
    // The form with a load mode: "LOADING Assets..." and the loader hides itself when done.
    void LoadScene(const std::string& sceneName, bool hideWhenDone);
    // A tap lets a finished load go on.
    void TapToContinue() { autoLoadNextSceneOnComplete = true; }

    const engine::AsyncOperation* operation() const { return _operation.get(); }

    std::string sceneName_s;
    engine::Handle<engine::Image> loadingBar_I;
    engine::Handle<engine::Text> loadingValue_T;
    bool executeInStart = false;
    bool autoLoadNextSceneOnComplete = false;
    float waitTimeToLoad = 5.0f;  // seconds
    float sceneLoaderEnabledTime = 0.0f;  // seconds since enabled

private:
    engine::Routine Load(std::string label, bool hideWhenDone);

    std::shared_ptr<engine::AsyncOperation> _operation;
};

}  // namespace game
