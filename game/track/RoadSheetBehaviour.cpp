/*
 * Drives a pooled sheet through its stay on the road. A reset message places it on a lane, the
 * trigger callbacks switch the in-game page's sheet display on and off for the player, and the
 * frame update returns the object to the pool once the car has left it behind. If the car, page or
 * pool is absent, the step that needs it is skipped.
 */
#include "game/foundation/GameMessages.h"
#include "game/track/RoadSheetBehaviour.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/ObjectsPool.h"
#include "game/frontend/UIManager.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/InGameUIPage.h"
#include "game/race/PlayerMovement.h"

namespace game {

TR_REGISTER_TYPE(RoadSheetBehaviour, MonoBehaviour) {
    TR_FIELD(isPostive);
    t.Handler<&RoadSheetBehaviour::ResetSheet>(msg::ResetSheet);
}

void RoadSheetBehaviour::ResetSheet(int lane) {
    // A lane out of range leaves the sheet where it is.
    if (lane < 0 || lane >= GameCore::LANE_COUNT) return;
    Vector3 p = transform()->position();
    p.x = GameCore::lanes[static_cast<size_t>(lane)] * GameCore::LANE_MULT;
    transform()->SetPosition(p);
}

void RoadSheetBehaviour::Update() {
    const GamePlay* race = GamePlay::Instance();
    const PlayerMovement* car = race ? race->player.Get() : nullptr;
    if (!car) return;
    const Rigidbody* body = car->GetComponent<Rigidbody>();
    const float carZ = body ? body->position().z : car->transform()->position().z;
    // The difference is signed, so a car still approaching gives a negative value and keeps the
    // sheet. With the sheet at z 100, a car at 130 also keeps it, and one at 130.5 releases it.
    if (carZ - transform()->position().z <= RELEASE_DISTANCE) return;
    if (ObjectsPool* pool = ObjectsPool::Instance())
        pool->NotifyDestroyingParent(gameObject(), ObjectsPool::ObjectType::RoadTimerSheet);
}

namespace {

InGameUIPage* Display() {
    UIManager* screens = UIManager::Instance();
    return screens ? screens->inGamePage.Get() : nullptr;
}

}  // namespace

void RoadSheetBehaviour::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag(GameCore::PLAYER)) return;
    if (InGameUIPage* page = Display()) page->ShowHideOnTimerSheet(isPostive, true);
}

void RoadSheetBehaviour::OnTriggerExit(Collider* other) {
    if (!other || !other->CompareTag(GameCore::PLAYER)) return;
    if (InGameUIPage* page = Display()) page->ShowHideOnTimerSheet(isPostive, false);
}

}  // namespace game
