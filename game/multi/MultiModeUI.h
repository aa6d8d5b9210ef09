#pragma once

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

class UIPlayerInfoMul;

// The multi-mode match screen: the selected bet, both players' panels and the opponent's car
// preview. It is usually hidden while the race runs, so the race finds it among inactive objects.
class MultiModeUI : public engine::MonoBehaviour {
public:
    // Index of the selected bet in the configuration's bets.
    static inline int32_t multGameMode = 0;

    // The screen in the loaded scenes, active or not; none when the scene has none.
    static MultiModeUI* Current();

    void Awake() override;
    void OnDestroy() override;

    engine::Handle<UIPlayerInfoMul> player1;  // the player's panel
    engine::Handle<UIPlayerInfoMul> player2;  // the opponent's panel
    bool gameOverMulti = false;               // shown after a race rather than before one
    engine::Handle<engine::GameObject> dummyPreview;  // the opponent's car preview now shown

private:
    static inline engine::Handle<MultiModeUI> _current;
};

}  // namespace game
