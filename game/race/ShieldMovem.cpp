/*
 * Slides a material's main texture along its first axis in step with the game clock.
 */
#include "game/race/ShieldMovem.h"

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/math/Vector2.h"
#include "engine/render/Material.h"

namespace game {

TR_REGISTER_TYPE(ShieldMovem, MonoBehaviour) {
    TR_FIELD(rend);
    TR_FIELD(offset);
}

void ShieldMovem::Update() {
    Renderer* r = rend.Get();
    if (!r) return;
    Material* material = r->material();
    if (!material) return;
    // Computed from the clock, not accumulated: at 10 s it is 8.0, whatever offset held.
    offset = Time::time() * SCROLL_SPEED;
    material->SetMainTextureOffset(Vector2(offset, 0.0f));
}

}  // namespace game
