#include "game/foundation/GameMessages.h"
#include "game/track/EndlessObject.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/track/EndlessBlock.h"

namespace game {

TR_REGISTER_TYPE(EndlessObject, MonoBehaviour) {
    TR_FIELD(layersMask);
    t.Handler<&EndlessObject::OnMove>(msg::OnMove);
}

namespace {

}  // namespace

void EndlessObject::OnMove() {
    SendMessage(msg::ObjectOnMoveBefore, {}, SendMessageOptions::DontRequireReceiver);
    // The block is normally the parent; an object nested deeper takes the nearest block above it.
    const Transform* parent = transform()->parent();
    const EndlessBlock* block = parent ? parent->gameObject()->GetComponentInParent<EndlessBlock>(true) : nullptr;
    const bool visible = IsVisibleFor(block ? block->activeLayer : -1);
    // Inactive descendants too, so that they show the right layer once switched on. Kept between
    // calls: placing a block allocates nothing.
    static std::vector<Renderer*> renderers;
    static std::vector<Collider*> colliders;
    renderers.clear();
    colliders.clear();
    gameObject()->GetComponentsInChildren(renderers, true);
    gameObject()->GetComponentsInChildren(colliders, true);
    for (Renderer* r : renderers) r->SetEnabled(visible);
    for (Collider* c : colliders) c->SetEnabled(visible);
    SendMessage(msg::ObjectOnMoveAfter, {}, SendMessageOptions::DontRequireReceiver);
}

}  // namespace game
