#include "game/progression/SpinManager.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(SpinManager, MonoBehaviour) {
    SpinManager::DescribeSingleton(t);
    t.Field("spinsText", &SpinManager::spinsText);
    t.Field("btns", &SpinManager::btns);
    t.Field("particleAnim", &SpinManager::particleAnim);
}

void SpinManager::ResetSpin() {
    if (GameObject* particles = particleAnim.Get()) particles->SetActive(false);
    for (const auto& button : btns)
        if (Button* b = button.Get()) b->SetInteractable(true);
    spinning = false;
}

}  // namespace game
