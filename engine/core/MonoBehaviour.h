#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
class Collider2D;
class Collision;
struct Collision2D;

// A behaviour with the engine's lifecycle: Awake once when its object is first active, OnEnable
// at each enable, Start once before the first FixedUpdate or Update it receives, then the frame
// hooks while enabled and active, OnDisable, OnDestroy.
class MonoBehaviour : public Behaviour {
public:
    MonoBehaviour() = default;
    ~MonoBehaviour() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    // 2D contacts (PhysicsWorld2D), begun and ended, after the step.
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}

    // Runs the routine at once up to its first wait; it then resumes in the frame loop until it
    // ends, is stopped, or this object is deactivated or destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    bool HasAwoken() const { return _awoken; }
    bool HasStarted() const { return _started; }

private:
    friend class Runtime;
    bool _awoken = false;
    bool _started = false;
    bool _live = false;          // enabled callbacks delivered: in the update list
    bool _startQueued = false;
    int32_t _liveIndex = -1;
};

}  // namespace engine
