/*
 * Owns the scenes and engine systems and advances the game one frame at a time. Frame takes the
 * elapsed time from the clock, runs as many fixed steps as have accumulated, then updates,
 * routines, late updates, deferred destruction, rendering and end-of-frame routines, in that
 * order. Activation changes feed the _live list that the update loops walk and the _pendingStart
 * queue that is drained before them. User callbacks can enable, disable, create or destroy objects
 * at nearly every point, so the code marks state before calling out, leaves holes instead of
 * erasing, and holds weak handles across calls.
 */
#include "engine/core/Runtime.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {
Runtime* g_currentRuntime = nullptr;
}

// The time values are static and outlive a runtime, so the constructor calls this to start from
// zero. The fixed step of 0.02 s gives 50 steps per second of scaled time.
void Time::ResetAll() {
    _deltaTime = 0.0f;
    _unscaledDeltaTime = 0.0f;
    _fixedDeltaTime = 0.02f;
    _timeScale = 1.0f;
    _maximumDeltaTime = 1.0f / 3.0f;
    _time = 0.0;
    _fixedTime = 0.0;
    _unscaledTime = 0.0;
    _realtime = 0.0;
    _frameCount = 0;
    _inFixedStep = false;
}

// Runtimes nest like a stack: the new one becomes current and the destructor puts the previous one
// back, so they must be destroyed in reverse order of creation. _lastNow is read last, which keeps
// setup time out of the first frame.
Runtime::Runtime(std::unique_ptr<Clock> clock) : _clock(std::move(clock)), _previous(g_currentRuntime) {
    g_currentRuntime = this;
    Time::ResetAll();
    _scenes.push_back(std::make_unique<Scene>("Untitled", 0));
    _active = _scenes.back().get();
    _scenes.push_back(std::make_unique<Scene>("DontDestroyOnLoad", -1));
    _dontDestroy = _scenes.back().get();
    _scenes.push_back(std::make_unique<Scene>("Library", -1, true));
    _library = _scenes.back().get();
    _lastNow = _clock->Now();
}

Runtime::~Runtime() {
    // Objects first (their OnDestroy may still use the engine), then routines.
    for (auto& s : _scenes) {
        // RootObjects is copied into a local list because destroying a root changes the scene's
        // own.
        std::vector<GameObject*> roots = s->RootObjects();
        for (GameObject* r : roots) DestroyObjectNow(r);
    }
    _routines.StopEverything();
    _scenes.clear();
    // The plain pointers are dropped before the systems they point to. Owned systems are then
    // popped from the back, so the last one added is destroyed first.
    _systems.clear();
    while (!_ownedSystems.empty()) _ownedSystems.pop_back();
    g_currentRuntime = _previous;
}

Runtime& Runtime::Current() { return *g_currentRuntime; }
bool Runtime::Exists() { return g_currentRuntime != nullptr; }

Scene* Runtime::CreateScene(const std::string& name, int buildIndex) {
    _scenes.push_back(std::make_unique<Scene>(name, buildIndex));
    return _scenes.back().get();
}

void Runtime::SetActiveScene(Scene* scene) {
    if (scene && !scene->isLibrary()) _active = scene;
}

void Runtime::UnloadScene(Scene* scene) {
    if (!scene || scene == _dontDestroy || scene == _library) return;
    std::vector<GameObject*> roots = scene->RootObjects();
    for (GameObject* r : roots) DestroyObjectNow(r);
    for (auto it = _scenes.begin(); it != _scenes.end(); ++it)
        if (it->get() == scene) {
            _scenes.erase(it);
            break;
        }
    if (_active == scene) {
        // The runtime keeps an active scene at all times: the first ordinary scene left takes
        // over, or a fresh empty one is made.
        _active = nullptr;
        for (auto& s : _scenes)
            if (s.get() != _dontDestroy && !s->isLibrary()) {
                _active = s.get();
                break;
            }
        if (!_active) {
            _scenes.insert(_scenes.begin(), std::make_unique<Scene>("Untitled", 0));
            _active = _scenes.front().get();
        }
    }
}

void Runtime::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    Transform* t = go->transform();
    if (t->parent()) {
        Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        t = t->root();
        go = t->gameObject();
    }
    if (go->scene() == _dontDestroy || go->IsTemplate()) return;
    // The whole subtree is listed before anything moves, so changing scene ownership cannot
    // disturb the walk.
    std::vector<GameObject*> subtree;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        subtree.push_back(g);
        for (Transform* c : g->transform()->Children()) collect(c->gameObject());
    };
    collect(go);
    for (GameObject* g : subtree) {
        Scene* from = g->scene();
        std::unique_ptr<GameObject> owned = from->Release(g);
        _dontDestroy->Adopt(std::move(owned));
    }
}

void Runtime::AddSystem(EngineSystem* system) {
    _systems.push_back(system);
    // The stable sort keeps systems of equal order in the order they were added: orders 10, 0, 10
    // become 0, first 10, second 10. This overload takes no ownership, so the caller must remove
    // the system before destroying it.
    std::stable_sort(_systems.begin(), _systems.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->Order() < b->Order(); });
}

EngineSystem* Runtime::AddSystem(std::unique_ptr<EngineSystem> system) {
    EngineSystem* raw = system.get();
    _ownedSystems.push_back(std::move(system));
    AddSystem(raw);
    return raw;
}

void Runtime::RemoveSystem(EngineSystem* system) {
    _systems.erase(std::remove(_systems.begin(), _systems.end(), system), _systems.end());
}

// ---- activation and lifecycle ----

void Runtime::RefreshActivation(GameObject* go) {
    Transform* p = go->transform()->parent();
    bool parentActive = p ? p->gameObject()->activeInHierarchy() : true;
    ActivateTree(go, parentActive);
}

// Brings an object and its descendants to their effective state. An object is active when its
// parent is, its own switch is on, it is in a non-library scene and it is not awaiting
// destruction. When the result is unchanged the descendants are not visited, since their parent's
// state is the same for them.
void Runtime::ActivateTree(GameObject* go, bool parentActive) {
    bool active = parentActive && go->_activeSelf && go->_scene && !go->_scene->isLibrary() && !go->_destroyPending;
    if (active == go->_activeInHierarchy) return;
    go->_activeInHierarchy = active;
    auto& comps = go->_components;
    if (active) {
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            c->OnHierarchyActiveChanged(true);
            if (auto* b = dynamic_cast<MonoBehaviour*>(c)) {
                if (!b->_awoken) {
                    // Set before the call so that Awake runs once even if it re-enters activation.
                    // It also lets a change of enabled inside Awake take effect at once, which is
                    // why _live is checked again below.
                    b->_awoken = true;
                    b->Awake();
                }
                if (!go->_activeInHierarchy) return;  // Awake switched it off again
                if (b->enabled() && !b->_live) EnableBehaviour(b);
                if (!go->_activeInHierarchy) return;
            }
        }
    } else {
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (auto* b = dynamic_cast<MonoBehaviour*>(c)) {
                DisableBehaviour(b, true);
                _routines.StopAll(b);
            }
            c->OnHierarchyActiveChanged(false);
        }
    }
    // A child's Awake may reparent or destroy its siblings: walk a snapshot, skipping children
    // that left. The snapshot buffers are kept per depth, so activation does not allocate once warm.
    if (_activationDepth == _activationScratch.size())
        _activationScratch.push_back(std::make_unique<std::vector<Handle<Transform>>>());
    // The buffers are held by pointer, so this reference stays valid when a deeper level adds
    // another one.
    std::vector<Handle<Transform>>& snapshot = *_activationScratch[_activationDepth];
    snapshot.assign(go->_transform->Children().begin(), go->_transform->Children().end());
    ++_activationDepth;
    Transform* self = go->_transform;
    for (size_t i = 0; i < snapshot.size(); ++i) {
        Transform* child = snapshot[i].Get();
        // The flag is read anew for each child, because a sibling's callback may have switched
        // this object off meanwhile.
        if (child && child->parent() == self) ActivateTree(child->gameObject(), go->_activeInHierarchy);
    }
    --_activationDepth;
}

void Runtime::OnComponentAttached(Component* c) {
    GameObject* go = c->gameObject();
    if (!go->_activeInHierarchy) return;
    c->OnHierarchyActiveChanged(true);
    if (auto* b = dynamic_cast<MonoBehaviour*>(c)) {
        b->_awoken = true;
        b->Awake();
        if (go->_activeInHierarchy && b->enabled() && !b->_live) EnableBehaviour(b);
    }
}

void Runtime::OnBehaviourEnabledChanged(Behaviour* beh) {
    auto* b = dynamic_cast<MonoBehaviour*>(beh);
    // A behaviour that has not awoken yet needs nothing here: activation reads its enabled flag
    // after Awake.
    if (!b || !b->gameObject()->_activeInHierarchy || !b->_awoken) return;
    if (b->enabled()) {
        if (!b->_live) EnableBehaviour(b);
    } else {
        // Disabling a behaviour leaves its routines running; deactivating its object stops them.
        DisableBehaviour(b, false);
    }
}

void Runtime::EnableBehaviour(MonoBehaviour* b) {
    b->_live = true;
    b->_liveIndex = static_cast<int32_t>(_live.size());
    _live.push_back(b);
    b->OnEnable();
    // _startQueued prevents a second queue entry when a behaviour is switched off and on again
    // before its Start.
    if (!b->_started && !b->_startQueued) {
        b->_startQueued = true;
        _pendingStart.emplace_back(b);
    }
}

void Runtime::DisableBehaviour(MonoBehaviour* b, bool /*deactivating*/) {
    if (!b->_live) return;
    b->_live = false;
    if (b->_liveIndex >= 0 && b->_liveIndex < static_cast<int32_t>(_live.size()) && _live[b->_liveIndex] == b) {
        // The slot is emptied, not erased, because an update loop may be walking _live by index;
        // erasing would shift the next behaviour into a slot already passed. CompactLive closes
        // the holes later.
        _live[b->_liveIndex] = nullptr;
        _liveHoles = true;
    }
    b->_liveIndex = -1;
    b->OnDisable();
}

void Runtime::RunPendingStarts() {
    // Start may enable further behaviours; they start in this same pass.
    size_t i = 0;
    while (i < _pendingStart.size()) {
        MonoBehaviour* b = _pendingStart[i].Get();
        ++i;
        if (!b) continue;
        b->_startQueued = false;
        // A behaviour disabled before its turn is dropped without Start. Its queue flag is already
        // cleared, so the next EnableBehaviour queues it again.
        if (b->_started || !b->_live) continue;
        b->_started = true;
        b->Start();
    }
    _pendingStart.clear();
}

void Runtime::CompactLive() {
    if (!_liveHoles) return;
    size_t w = 0;
    // Slots A, null, C become A, C: C moves to slot 1 and its _liveIndex follows, since
    // DisableBehaviour finds the slot by that index.
    for (size_t r = 0; r < _live.size(); ++r) {
        if (MonoBehaviour* b = _live[r]) {
            b->_liveIndex = static_cast<int32_t>(w);
            _live[w++] = b;
        }
    }
    _live.resize(w);
    _liveHoles = false;
}

size_t Runtime::LiveBehaviourCount() const {
    size_t n = 0;
    for (MonoBehaviour* b : _live) n += b != nullptr;
    return n;
}

// Behaviours enabled by fn land beyond n and are not visited; ones it disables leave an empty slot
// that is skipped.
void Runtime::ForEachLive(const std::function<void(MonoBehaviour*)>& fn) {
    size_t n = _live.size();
    for (size_t i = 0; i < n; ++i)
        if (MonoBehaviour* b = _live[i]) fn(b);
}

// ---- the frame ----

void Runtime::Frame() {
    // 1. input
    for (EngineSystem* s : _systems) s->BeginFrame();

    // 2. clock
    _clock->OnFrame();
    double now = _clock->Now();
    double elapsed = now - _lastNow;
    _lastNow = now;
    if (elapsed < 0.0) elapsed = 0.0;
    // A long hitch is cut to the maximum delta: 0.5 s elapsed counts as about 0.333 s, and at a
    // time scale of 0.5 as about 0.167 s of game time.
    double unscaled = std::min(elapsed, static_cast<double>(Time::_maximumDeltaTime));
    double scaled = unscaled * Time::_timeScale;
    ++_frameCount;
    Time::_frameCount = _frameCount;
    // Real time takes the clock value without the cut, so real-time waits in routines count a
    // hitch in full.
    Time::_realtime = now;
    Time::_unscaledDeltaTime = static_cast<float>(unscaled);
    Time::_deltaTime = static_cast<float>(scaled);
    Time::_unscaledTime += unscaled;
    Time::_time += scaled;

    // 3. fixed steps
    _accumulator += scaled;
    _lastFixedSteps = 0;
    const double fixedDt = Time::_fixedDeltaTime;
    // With 0.05 s accumulated and a step of 0.02 s, two steps run and about 0.01 s carries over.
    // The small tolerance lets a sum that rounding left just short of a step still count; the
    // slightly negative rest this can leave is set to zero after the loop.
    while (_accumulator >= fixedDt - 1e-9) {
        _accumulator -= fixedDt;
        ++_lastFixedSteps;
        Time::_fixedTime += fixedDt;
        Time::_inFixedStep = true;
        RunPendingStarts();
        size_t n = _live.size();
        for (size_t i = 0; i < n; ++i) {
            MonoBehaviour* b = _live[i];
            if (b && b->_started) b->FixedUpdate();
        }
        for (EngineSystem* s : _systems) s->FixedStep(static_cast<float>(fixedDt));
        _routines.RunFixedStep();
        Time::_inFixedStep = false;
    }
    if (_accumulator < 0.0) _accumulator = 0.0;

    // 4. update, routines, late update
    RunPendingStarts();
    size_t n = _live.size();
    for (size_t i = 0; i < n; ++i) {
        MonoBehaviour* b = _live[i];
        if (b && b->_started) b->Update();
    }
    _routines.RunUpdate(_frameCount, Time::_time, Time::_realtime);
    // The count is taken again, so behaviours enabled during Update or by routines are in range,
    // but those not yet started are skipped until the next RunPendingStarts.
    n = _live.size();
    for (size_t i = 0; i < n; ++i) {
        MonoBehaviour* b = _live[i];
        if (b && b->_started) b->LateUpdate();
    }
    for (EngineSystem* s : _systems) s->LateFrame();

    // 5. deferred destruction
    ProcessDestroyQueue();
    // Destruction leaves holes in _live, and no loop is walking it at this point, so slots may
    // move.
    CompactLive();

    // 6. render
    for (EngineSystem* s : _systems) s->Render();

    // 7. end of frame
    _routines.RunEndOfFrame();
    _routines.Compact();
}

float Runtime::FixedStepAlpha() const {
    // The share of a step left over, for blending between fixed steps: 0.01 s of a 0.02 s step
    // gives 0.5.
    double a = _accumulator / Time::_fixedDeltaTime;
    return static_cast<float>(a < 0.0 ? 0.0 : (a > 1.0 ? 1.0 : a));
}

void Runtime::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

// ---- destruction ----

void Runtime::Destroy(Object* obj) {
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        if (go->_destroyPending) return;
        // The mark makes a repeated Destroy a no-op and keeps ActivateTree from activating the
        // object again. The object itself stays alive until Frame processes the queue.
        go->_destroyPending = true;
        _destroyQueue.emplace_back(obj);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroying the transform component is not permitted. Destroy the GameObject instead.");
            return;
        }
        if (c->_destroyPending) return;
        c->_destroyPending = true;
        _destroyQueue.emplace_back(obj);
    }
}

void Runtime::DestroyImmediate(Object* obj) {
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        DestroyObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroying the transform component is not permitted. Destroy the GameObject instead.");
            return;
        }
        DestroyComponentNow(c);
    }
}

void Runtime::ProcessDestroyQueue() {
    while (!_destroyQueue.empty()) {
        // Callbacks may queue more destruction while this batch runs. Those go into the
        // swapped-out queue and are handled by the next round, without touching the list being
        // walked.
        _destroyScratch.swap(_destroyQueue);
        for (Handle<Object>& h : _destroyScratch) {
            Object* o = h.Get();
            // Already gone, for instance with a parent destroyed earlier in the batch.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) DestroyObjectNow(go);
            else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(c);
        }
        _destroyScratch.clear();
    }
}

// Goes from parent to children before anything in the subtree is freed, so OnDestroy can still
// reach its relatives. Behaviours that never awoke get no OnDestroy.
void Runtime::CallOnDestroy(GameObject* go) {
    for (size_t i = 0; i < go->_components.size(); ++i) {
        if (auto* b = dynamic_cast<MonoBehaviour*>(go->_components[i].get())) {
            _routines.StopAll(b);
            if (b->_awoken) b->OnDestroy();
        }
    }
    const auto& children = go->_transform->Children();
    for (size_t i = 0; i < children.size(); ++i) CallOnDestroy(children[i]->gameObject());
}

void Runtime::DestroyObjectNow(GameObject* go) {
    // OnDisable and OnDestroy may destroy this same object, so the handle is checked after each
    // round of callbacks.
    Handle<GameObject> alive(go);
    go->_destroyPending = true;
    if (go->_activeInHierarchy) ActivateTree(go, false);
    if (!alive) return;
    CallOnDestroy(go);
    if (!alive) return;
    Transform* t = go->_transform;
    if (Transform* p = t->_parent) {
        auto& sib = p->_children;
        sib.erase(std::find(sib.begin(), sib.end(), t));
        t->_parent = nullptr;
        if (go->_scene) go->_scene->AddRoot(go);  // Release expects roots to be listed
    }
    // Children are listed before their parent: A with children B and C gives B, C, A. A child's
    // parent pointer is therefore still valid when the child is freed, and the parent drops its
    // list of dead children before its own turn.
    std::vector<GameObject*> subtree;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        for (Transform* c : g->_transform->_children) collect(c->gameObject());
        subtree.push_back(g);
    };
    collect(go);
    for (GameObject* g : subtree) {
        g->_transform->_children.clear();
        Scene* s = g->_scene;
        std::unique_ptr<GameObject> owned = s ? s->Release(g) : nullptr;
        owned.reset();
    }
}

void Runtime::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject();
    if (auto* b = dynamic_cast<MonoBehaviour*>(c)) {
        DisableBehaviour(b, true);
        _routines.StopAll(b);
        if (b->_awoken) b->OnDestroy();
    }
    if (go->_activeInHierarchy) c->OnHierarchyActiveChanged(false);
    auto& comps = go->_components;
    // The component is looked up after the callbacks, since they may have changed the list;
    // erasing the entry destroys the component.
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            comps.erase(it);
            break;
        }
}

// ---- notifications ----

namespace {
template <typename Fn>
void ForEachAwakeBehaviour(Runtime& rt, const Fn& fn) {
    // Targets are gathered as handles first, because a callback may create or destroy objects and
    // upset the walk over the scenes. A target destroyed by an earlier callback is skipped.
    // Disabled behaviours on active objects are included once awoken.
    std::vector<Handle<MonoBehaviour>> targets;
    for (const auto& scene : rt.Scenes()) {
        if (scene->isLibrary()) continue;
        for (size_t i = 0; i < scene->ObjectCount(); ++i) {
            GameObject* g = scene->ObjectAt(i);
            if (!g->activeInHierarchy()) continue;
            for (const auto& c : g->Components())
                if (auto* b = dynamic_cast<MonoBehaviour*>(c.get()); b && b->HasAwoken()) targets.emplace_back(b);
        }
    }
    for (auto& h : targets)
        if (MonoBehaviour* b = h.Get()) fn(b);
}
}  // namespace

void Runtime::NotifyApplicationPause(bool paused) {
    // The tap hears of the change before the behaviours do; its first argument is true for pause
    // and false for focus.
    if (_noticeTap) _noticeTap->OnApplicationNotice(true, paused);
    ForEachAwakeBehaviour(*this, [&](MonoBehaviour* b) { b->OnApplicationPause(paused); });
}

void Runtime::NotifyApplicationFocus(bool focused) {
    if (_noticeTap) _noticeTap->OnApplicationNotice(false, focused);
    ForEachAwakeBehaviour(*this, [&](MonoBehaviour* b) { b->OnApplicationFocus(focused); });
}

void Runtime::NotifyApplicationQuit() {
    ForEachAwakeBehaviour(*this, [&](MonoBehaviour* b) { b->OnApplicationQuit(); });
}

}  // namespace engine
