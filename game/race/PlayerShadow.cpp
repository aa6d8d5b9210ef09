/*
 * Hides the shadow at the best quality level, and otherwise re-places it under the car on each
 * update. Start must run before Update, since it records the resting x and z offset and falls back
 * to the parent as the car.
 */
#include "game/foundation/GameMessages.h"
#include "game/race/PlayerShadow.h"

#include "engine/core/Application.h"
#include "engine/core/Reflect.h"
#include "engine/math/Quaternion.h"

namespace game {

TR_REGISTER_TYPE(PlayerShadow, MonoBehaviour) {
    TR_FIELD(playerRef);
    TR_FIELD(shadowVerticalOffset);
    TR_FIELD(terrainHeight);
    TR_STATE(baseOffset);

    t.Handler<&PlayerShadow::ActivateShadow>(msg::ActivateShadow);
}

void PlayerShadow::OnEnable() {
    if (engine::QualitySettings::GetQualityLevel() == BEST_QUALITY) gameObject()->SetActive(false);
}

void PlayerShadow::Start() {
    baseOffset = transform()->localPosition();
    if (!playerRef)
        if (engine::Transform* parent = transform()->parent()) playerRef = parent->gameObject();
}

void PlayerShadow::Update() {
    const engine::GameObject* car = playerRef.Get();
    if (!car) return;
    const engine::Transform* carTransform = car->transform();
    const float carY = carTransform->position().y;
    // Subtracting the car's height keeps the shadow from rising with it: car at y 2, road at 0 and
    // offset -0.5 give a local y of -2.5.
    transform()->SetLocalPosition(engine::Vector3(baseOffset.x, terrainHeight + shadowVerticalOffset - carY, baseOffset.z));
    transform()->SetRotation(engine::Quaternion::Euler(0.0f, carTransform->eulerAngles().y, 0.0f));
}

void PlayerShadow::ActivateShadow(bool active) { gameObject()->SetActive(active); }

}  // namespace game
