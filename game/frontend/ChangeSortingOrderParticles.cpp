/*
 * Copies the configured order onto the particle system of the same object; later changes to the
 * field are not applied.
 */
#include "game/frontend/ChangeSortingOrderParticles.h"

#include "engine/core/Reflect.h"
#include "engine/render/ParticleSystem.h"

namespace game {

TR_REGISTER_TYPE(ChangeSortingOrderParticles, MonoBehaviour) { TR_FIELD(NewSortingOrder); }

void ChangeSortingOrderParticles::Start() {
    if (auto* particles = GetComponent<ParticleSystem>()) particles->sortingOrder = NewSortingOrder;
}

}  // namespace game
