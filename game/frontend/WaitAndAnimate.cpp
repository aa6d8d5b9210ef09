#include "game/frontend/WaitAndAnimate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(WaitAndAnimate, MonoBehaviour) {
    TR_FIELD(_animator);
    TR_FIELD(waitTime);
    TR_FIELD(repeateTime);
}

void WaitAndAnimate::Start() { StartCoroutine(Repeat()); }

engine::Routine WaitAndAnimate::Repeat() {
    co_await WaitForSeconds(waitTime);
    for (;;) {
        Animate();
        // A zero period would fire every frame; once a frame is the most a trigger can show.
        if (repeateTime > 0.0f) co_await WaitForSeconds(repeateTime);
        else co_await NextFrame();
    }
}

void WaitAndAnimate::Animate() {
    Animator* animator = _animator.Get();
    if (animator && animator->gameObject()->activeInHierarchy()) animator->SetTrigger("Animate");
}

}  // namespace game
