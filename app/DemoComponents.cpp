// Small behaviours for the demo scene the headless runner plays while the game scene is built:
// they exercise the frame loop, routines, Instantiate and deferred destruction.
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace demo {

using namespace engine;

// Lives for a while, drifting, then destroys itself.
class DemoPickup : public MonoBehaviour {
public:
    float lifetime = 1.0f;  // seconds of game time
    Vector3 drift{0, 0, 5};  // m/s
    void Update() override {
        transform()->SetPosition(transform()->position() + drift * Time::deltaTime());
        _age += Time::deltaTime();
        if (_age >= lifetime) Object::Destroy(gameObject());
    }

private:
    float _age = 0.0f;
};

// Turns about its up axis and drops a pickup every `spawnEvery` seconds.
class DemoSpinner : public MonoBehaviour {
public:
    float degreesPerSecond = 90.0f;
    float spawnEvery = 0.5f;  // seconds of game time
    Handle<GameObject> pickup;
    int spawned = 0;

    void Start() override { StartCoroutine(Spawn()); }
    void Update() override { transform()->Rotate(Vector3(0, degreesPerSecond * Time::deltaTime(), 0)); }

private:
    Routine Spawn() {
        for (;;) {
            co_await WaitForSeconds(spawnEvery);
            if (GameObject* tpl = pickup.Get()) {
                Vector3 at = transform()->position() + Vector3(Random::Range(-6.75f, 6.75f), 0, 0);
                Runtime::Current().Instantiate(*tpl, at, Quaternion::identity());
                ++spawned;
            }
        }
    }
};

TR_REGISTER_TYPE(DemoPickup, MonoBehaviour) {
    TR_FIELD(lifetime);
    TR_FIELD(drift);
}

TR_REGISTER_TYPE(DemoSpinner, MonoBehaviour) {
    TR_FIELD(degreesPerSecond);
    TR_FIELD(spawnEvery);
    TR_FIELD(pickup);
}

}  // namespace demo
