#include "game/multi/MultiModeUI.h"

#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/multi/UIPlayerInfoMul.h"

namespace game {

TR_REGISTER_TYPE(MultiModeUI, MonoBehaviour) {
    TR_FIELD(player1);
    TR_FIELD(player2);
    TR_STATE(gameOverMulti);
    TR_STATE(dummyPreview);
}

MultiModeUI* MultiModeUI::Current() {
    if (MultiModeUI* known = _current.Get()) return known;
    if (!Runtime::Exists()) return nullptr;
    for (const auto& scene : Runtime::Current().Scenes()) {
        if (scene->isLibrary() || !scene->isLoaded()) continue;
        for (GameObject* root : scene->RootObjects()) {
            if (root->IsDestroyPending()) continue;
            if (auto* found = root->GetComponentInChildren<MultiModeUI>(true)) {
                _current = found;
                return found;
            }
        }
    }
    return nullptr;
}

void MultiModeUI::Awake() { _current = this; }

void MultiModeUI::OnDestroy() {
    if (_current.Get() == this) _current.Reset();
}

}  // namespace game
