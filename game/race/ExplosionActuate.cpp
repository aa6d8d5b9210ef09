#include "game/foundation/GameMessages.h"
#include "game/race/ExplosionActuate.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "game/foundation/ObjectsPool.h"

namespace game {

namespace {
}

TR_REGISTER_TYPE(ExplosionActuate, MonoBehaviour) {}

void ExplosionActuate::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    Log::Info("*** ASSET COLLISION ***");
    // The car may carry a debris effect of its own; none is required.
    if (GameObject* player = GameObject::FindWithTag("Player"))
        player->SendMessage(msg::PlayDebris, {}, SendMessageOptions::DontRequireReceiver);
    // The broken asset throws sparks where it stands.
    if (ObjectsPool* pools = ObjectsPool::Instance())
        pools->RequestEffectInPoint(transform()->position(), Vector3(), ObjectsPool::ObjectType::Sparks);
}

}  // namespace game
