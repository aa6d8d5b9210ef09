/*
 * Copies the configured order onto the renderer of the same object; without a renderer nothing
 * happens.
 */
#include "game/frontend/ChangeSortingOrder.h"

#include "engine/core/Reflect.h"
#include "engine/render/Renderer.h"

namespace game {

TR_REGISTER_TYPE(ChangeSortingOrder, MonoBehaviour) { TR_FIELD(sortingOrder); }

void ChangeSortingOrder::Apply() {
    if (auto* renderer = GetComponent<Renderer>()) renderer->sortingOrder = sortingOrder;
}

}  // namespace game
