/*
 * Gives the first four children at most a wheel rotation component, skipping those that have one,
 * so calling it again adds no duplicates.
 */
#include "game/progression/Item.h"

#include <algorithm>

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/race/PlayerWheelsRotation.h"

namespace game {

TR_REGISTER_TYPE(Item, MonoBehaviour) {}

void Item::AddPlayerRot() {
    Transform* self = transform();
    const int wheels = std::min(self->childCount(), 4);
    for (int i = 0; i < wheels; ++i) {
        GameObject* wheel = self->GetChild(i)->gameObject();
        if (!wheel->GetComponent<PlayerWheelsRotation>()) wheel->AddComponent<PlayerWheelsRotation>();
    }
}

}  // namespace game
