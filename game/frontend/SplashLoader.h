#pragma once

#include <memory>
#include <string>

#include "engine/content/AsyncOperation.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The first scene's loader: loads the game scene (build index 1) in the background and shows
// how far it has come.
class SplashLoader : public engine::MonoBehaviour {
public:
    static constexpr int GAME_SCENE_INDEX = 1;

    void Start() override;

    // Why the game scene did not load, for the program to report; empty while nothing failed.
    static const std::string& LoadFailure() { return _failure; }
    static void ClearLoadFailure() { _failure.clear(); }

    const engine::AsyncOperation* operation() const { return _operation.get(); }

    engine::Handle<engine::Text> percText;
    engine::Handle<engine::Image> barImg;

private:
    engine::Routine LoadGameScene();

    std::shared_ptr<engine::AsyncOperation> _operation;
    static inline std::string _failure;
};

}  // namespace game
