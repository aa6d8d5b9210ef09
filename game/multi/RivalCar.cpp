#include "game/multi/RivalCar.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

TR_REGISTER_TYPE(RivalCar, MonoBehaviour) {
    TR_FIELD(keepDistance);
    TR_STATE(rivalBackupValues);
    TR_STATE(isChangingLane);
    TR_STATE(multiTimer);
    TR_STATE(timeSpent);
    TR_STATE(reached);
    TR_FIELD(playerAvatarImg);
    TR_STATE(chosenCar);
    TR_STATE(_currentLane);
    TR_STATE(currentMaxSpeed);
    TR_FIELD(forwardAcc);
    TR_FIELD(maxSpeed);
}

void RivalCar::Update() {
    // The rival's clock stops at the finish.
    if (reached) return;
    multiTimer += Time::deltaTime();
    timeSpent = multiTimer;
}

void RivalCar::SetupCar(GameObject* obj, int lane, Sprite* sprite) {
    if (Image* avatar = playerAvatarImg.Get()) avatar->sprite = sprite;
    reached = false;
    multiTimer = 0.0f;

    keepDistance = Random::Range(0, 100) < 51 ? static_cast<float>(Random::Range(8, 12))
                                              : static_cast<float>(Random::Range(-15, -5));
    Log::Infof("Keep Distance is >>>>>>>>>>>> {0}", keepDistance);

    Initialize(false);
    SetCurrentLane(lane);

    chosenCar = obj;
    if (obj) {
        Transform* car = obj->transform();
        car->SetParent(transform(), false);
        car->SetLocalRotation(Quaternion::identity());
        car->SetLocalScale(Vector3::one());
        car->SetLocalPosition(Vector3::zero());
    }
}

void RivalCar::Initialize(bool /*updateGameplay*/) {
    rivalBackupValues = {forwardAcc, maxSpeed};
    maxSpeed = currentMaxSpeed = 380.0f;
    forwardAcc = 15.0f;
}

void RivalCar::OnResetVehicle() {
    isChangingLane = false;
    if (rivalBackupValues.size() >= 2) {
        forwardAcc = rivalBackupValues[0];
        maxSpeed = currentMaxSpeed = rivalBackupValues[1];
    }
    rivalBackupValues.clear();
}

void RivalCar::SetCurrentLane(int32_t lane) { _currentLane = std::clamp(lane, 0, 4); }

}  // namespace game
