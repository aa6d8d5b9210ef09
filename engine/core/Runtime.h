#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class MonoBehaviour;
class Transform;

// The engine's frame loop and the owner of every scene. One frame, in order:
//   1. input for the frame (systems' BeginFrame)
//   2. clock: unscaled dt = min(real elapsed, maximumDeltaTime = 1/3 s); scaled = unscaled * timeScale
//   3. fixed steps while at least fixedDeltaTime of scaled time is owed: pending Starts,
//      FixedUpdate, systems' FixedStep (physics and its callbacks), routines waiting for the step
//   4. pending Starts, Update, routines, LateUpdate, systems' LateFrame
//   5. deferred destruction
//   6. render (systems' Render)
//   7. end-of-frame routines
class Runtime {
public:
    explicit Runtime(std::unique_ptr<Clock> clock = std::make_unique<ManualClock>());
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool Exists();

    void Frame();
    void RunFrames(int count);
    Clock& clock() { return *_clock; }

    Scene& ActiveScene() { return *_active; }
    Scene& DontDestroyScene() { return *_dontDestroy; }
    Scene& Library() { return *_library; }
    Scene* CreateScene(const std::string& name, int buildIndex = -1);
    void SetActiveScene(Scene* scene);
    // Destroys every object of the scene at once (OnDisable, OnDestroy) and forgets the scene.
    void UnloadScene(Scene* scene);
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return _scenes; }
    void DontDestroyOnLoad(GameObject* go);

    // Under a parent the copy keeps its local pose unless asked to keep its world pose.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
    GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);

    void Destroy(Object* obj);
    void DestroyImmediate(Object* obj);

    void AddSystem(EngineSystem* system);
    // The runtime keeps this one and destroys it with itself (after every object is gone).
    EngineSystem* AddSystem(std::unique_ptr<EngineSystem> system);
    void RemoveSystem(EngineSystem* system);

    RoutineScheduler& Routines() { return _routines; }
    // In the order the frame loop calls them.
    const std::vector<EngineSystem*>& Systems() const { return _systems; }

    void NotifyApplicationPause(bool paused);
    void NotifyApplicationFocus(bool focused);
    // Sees every pause and focus notice before the behaviours do (a replay recorder); none: nothing listens.
    class NoticeTap {
    public:
        virtual ~NoticeTap() = default;
        virtual void OnApplicationNotice(bool pause, bool value) = 0;
    };
    void SetNoticeTap(NoticeTap* tap) { _noticeTap = tap; }
    void NotifyApplicationQuit();

    // Lifecycle plumbing used by GameObject and Behaviour.
    void OnComponentAttached(Component* c);
    void OnBehaviourEnabledChanged(Behaviour* b);
    void RefreshActivation(GameObject* go);

    size_t LiveBehaviourCount() const;
    int64_t FrameCount() const { return _frameCount; }
    // Fixed steps taken in the last frame.
    int LastFixedSteps() const { return _lastFixedSteps; }
    // How far the frame has run into the next fixed step, 0..1: the weight for interpolating
    // render poses between the last two physics states.
    float FixedStepAlpha() const;

    // For the frame loop and the tests: each behaviour visited once per call, in update order.
    void ForEachLive(const std::function<void(MonoBehaviour*)>& fn);

private:
    void ActivateTree(GameObject* go, bool parentActive);
    void EnableBehaviour(MonoBehaviour* b);
    void DisableBehaviour(MonoBehaviour* b, bool deactivating);
    void RunPendingStarts();
    void ProcessDestroyQueue();
    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void CallOnDestroy(GameObject* go);
    void CompactLive();

    std::unique_ptr<Clock> _clock;
    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _active = nullptr;
    Scene* _dontDestroy = nullptr;
    Scene* _library = nullptr;
    std::vector<EngineSystem*> _systems;
    std::vector<std::unique_ptr<EngineSystem>> _ownedSystems;
    RoutineScheduler _routines;

    std::vector<MonoBehaviour*> _live;
    bool _liveHoles = false;
    std::vector<Handle<MonoBehaviour>> _pendingStart;
    std::vector<Handle<Object>> _destroyQueue;
    std::vector<Handle<Object>> _destroyScratch;
    std::vector<std::unique_ptr<std::vector<Handle<Transform>>>> _activationScratch;
    size_t _activationDepth = 0;

    double _lastNow = 0.0;
    double _accumulator = 0.0;
    int64_t _frameCount = 0;
    NoticeTap* _noticeTap = nullptr;
    int _lastFixedSteps = 0;
    Runtime* _previous = nullptr;
};

}  // namespace engine
