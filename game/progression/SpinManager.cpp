#include "game/progression/SpinManager.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(SpinManager, MonoBehaviour) {
    SpinManager::DescribeSingleton(t);
    TR_FIELD(btns);
    TR_FIELD(particleAnim);
    TR_STATE(spinning);
}

void SpinManager::ResetSpin() {
    if (GameObject* particles = particleAnim.Get()) particles->SetActive(false);
    for (const auto& button : btns)
        if (Button* b = button.Get()) b->SetInteractable(true);
    spinning = false;
}

}  // namespace game
