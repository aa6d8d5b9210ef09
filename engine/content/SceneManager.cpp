/*
 * Loads scenes from JSON by moving an AsyncOperation through the stages Parse, Build, Resolve,
 * Ready and Done. Prepare checks the request against the build list, Advance does the work of each
 * stage, and Activate swaps the finished scene in for the old ones. LoadScene runs the stages in
 * one call, while LoadSceneAsync queues the operation on the runtime's Driver, which takes one
 * step per late frame. Errors gather in the operation's LoadResult, and a failed load is torn down
 * by Fail before the current scenes are touched.
 */
#include "engine/content/SceneManager.h"

#include <algorithm>
#include <deque>

#include <fmt/format.h>

#include "engine/content/AssetPaths.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/content/ProjectSettings.h"
#include "engine/core/Component.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {

// Steps asynchronous loads from the frame loop and removes replaced scenes. It lives as a
// component on an object in the runtime's template library, so it goes when its runtime goes.
class SceneManager::Driver final : public Component, public EngineSystem {
public:
    Driver() = default;
    // Callers may still hold the queued operations, so each is marked done with an error;
    // otherwise code polling isDone would wait forever. Leaving All keeps DriverFor from finding a
    // dead driver.
    ~Driver() override {
        if (_runtime) _runtime->RemoveSystem(this);
        for (auto& op : queue) {
            // The runtime's scenes are going with it: only let go of the builder.
            op->_builder.reset();
            op->_scene = nullptr;
            op->_document = nullptr;
            op->_result.Add(op->_file, "", "the engine stopped before the scene was loaded");
            op->_stage = AsyncOperation::Stage::Done;
        }
        auto& all = All();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }

    void Bind(Runtime& rt) {
        _runtime = &rt;
        rt.AddSystem(this);
        All().push_back(this);
    }
    Runtime* runtime() const { return _runtime; }

    void BeginFrame() override { RemoveRetired(); }
    void LateFrame() override {
        RemoveRetired();
        // One load at a time, in the order they were asked for.
        if (queue.empty()) return;
        // The copy keeps the operation alive throughout Advance, which can wake game code. New
        // loads are only appended at the back, so the front is still this one when it is popped.
        // An operation waiting at Ready for activation stays in front and holds back those behind
        // it.
        std::shared_ptr<AsyncOperation> op = queue.front();
        SceneManager::Advance(*op, false);
        if (op->isDone()) queue.pop_front();
    }
    int Order() const override { return 1000; }

    // A scene under construction is not loaded yet, so without this test it would look like one to
    // be removed or replaced.
    bool IsBuilding(const Scene* s) const {
        for (const auto& op : queue)
            if (op->_scene == s) return true;
        return false;
    }
    void RemoveRetired() {
        if (retired.empty()) return;
        std::vector<Scene*> list;
        // Swapping first means a scene retired while this loop unloads others lands in the fresh
        // list and waits for the next call.
        list.swap(retired);
        for (Scene* s : list) {
            const auto& scenes = _runtime->Scenes();
            bool present = std::any_of(scenes.begin(), scenes.end(), [&](const auto& p) { return p.get() == s; });
            // The stored pointer may outlive its scene, so it is looked up by address before being
            // dereferenced. The other two tests spare a new scene that happens to have received
            // the same address.
            if (present && !s->isLoaded() && !IsBuilding(s)) _runtime->UnloadScene(s);
        }
    }

    static std::vector<Driver*>& All() {
        static std::vector<Driver*> all;
        return all;
    }

    std::deque<std::shared_ptr<AsyncOperation>> queue;
    std::vector<Scene*> retired;

private:
    Runtime* _runtime = nullptr;
};

// Finds the driver by runtime, since the list is shared by all runtimes. Null means there is no
// runtime, or no driver yet and create is false.
SceneManager::Driver* SceneManager::DriverFor(bool create) {
    if (!Runtime::Exists()) return nullptr;
    Runtime& rt = Runtime::Current();
    for (Driver* d : Driver::All())
        if (d->runtime() == &rt) return d;
    if (!create) return nullptr;
    GameObject* holder = GameObject::Create("SceneManager", &rt.Library());
    Driver* d = holder->AddComponent<Driver>();
    d->Bind(rt);
    return d;
}

// Never returns null: a refused request comes back already Done with its error in the result, not
// yet logged. With the build list ["Loading", "Demo"], the name "Demo" becomes index 1 and the
// file "scenes/Demo.json".
std::shared_ptr<AsyncOperation> SceneManager::Prepare(std::string_view name, int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    const ProjectSettings& settings = ProjectSettings::Current();
    const auto& scenes = settings.BuildScenes();
    if (buildIndex < 0 && !name.empty()) buildIndex = settings.BuildIndexOf(name);
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size())) {
        std::string problem = name.empty() ? fmt::format("no scene with build index {} (the build list has {})",
                                                         buildIndex, scenes.size())
                                           : fmt::format("no scene named '{}' in the build list", name);
        op->_result.Add(ProjectSettings::FILE_NAME, "/scenes", std::move(problem));
        op->_stage = AsyncOperation::Stage::Done;
        return op;
    }
    op->_sceneName = scenes[buildIndex];
    op->_buildIndex = buildIndex;
    op->_file = "scenes/" + op->_sceneName + ".json";
    if (!Runtime::Exists()) {
        op->_result.Add(op->_file, "", "scenes need a running engine");
        op->_stage = AsyncOperation::Stage::Done;
    }
    return op;
}

void SceneManager::UpdateProgress(AsyncOperation& op, size_t unitsDone) {
    // Reading the file and resolving references count as one unit each, every root as one.
    size_t total = op._rootCount + 2;
    // The fraction first: 0.9f * n / n rounds below 0.9 for some n, and a built scene must read 0.9.
    op._progress = 0.9f * (static_cast<float>(std::min(unitsDone, total)) / static_cast<float>(total));
}

// The order matters: the builder refers to the scene, so it destroys its objects and goes away
// before the scene is unloaded. Both may still be null when parsing failed.
void SceneManager::Fail(AsyncOperation& op) {
    if (op._builder) op._builder->DestroyBuilt();
    op._builder.reset();
    if (op._scene && Runtime::Exists()) Runtime::Current().UnloadScene(op._scene);
    op._scene = nullptr;
    op._document = nullptr;
    op._stage = AsyncOperation::Stage::Done;
    if (!op._quiet) op._result.LogErrors();
}

// Does one stage per call, or runs on until Ready or Done when `all` is set. That flag also makes
// Activate defer the unloading, because a synchronous load can start inside a behaviour of the
// scene being replaced.
void SceneManager::Advance(AsyncOperation& op, bool all) {
    using Stage = AsyncOperation::Stage;
    do {
        switch (op._stage) {
            case Stage::Parse: {
                if (!AssetPaths::ReadJson(op._file, op._document, op._result)) return Fail(op);
                const nlohmann::json& doc = op._document;
                if (!doc.is_object()) {
                    op._result.Add(op._file, "", "expected an object {\"objects\": [...]}");
                    return Fail(op);
                }
                // An unknown key doesn't stop the load here, but its error makes the check after
                // Resolve fail. Building goes on meanwhile so that one attempt reports as many
                // problems as possible.
                for (auto it = doc.begin(); it != doc.end(); ++it)
                    if (it.key() != "objects")
                        op._result.Add(op._file, "/" + it.key(), "unknown key '" + it.key() + "'");
                auto objects = doc.find("objects");
                if (objects == doc.end() || !objects->is_array()) {
                    op._result.Add(op._file, objects == doc.end() ? "" : "/objects",
                                   "expected \"objects\": an array of root objects");
                    return Fail(op);
                }
                op._rootCount = objects->size();
                op._scene = Runtime::Current().CreateScene(op._sceneName, op._buildIndex);
                op._scene->SetLoaded(false);
                op._builder =
                    std::make_unique<ObjectBuilder>(op._file, *op._scene, ObjectBuilder::PathMode::Scene, op._result);
                op._stage = Stage::Build;
                UpdateProgress(op, 1);
                break;
            }
            case Stage::Build: {
                const nlohmann::json& objects = op._document["objects"];
                // If ROOTS_PER_FRAME were 4, 10 roots would be built in steps ending at 4, 8 and
                // 10. An empty array goes straight on to Resolve.
                size_t end = all ? op._rootCount : std::min(op._rootCount, op._nextRoot + ROOTS_PER_FRAME);
                for (; op._nextRoot < end; ++op._nextRoot)
                    op._builder->BuildRoot(objects[op._nextRoot], {"objects", std::to_string(op._nextRoot)},
                                           "GameObject");
                if (op._nextRoot >= op._rootCount) op._stage = Stage::Resolve;
                UpdateProgress(op, 1 + op._nextRoot);
                break;
            }
            case Stage::Resolve: {
                op._builder->ResolveReferences();
                if (!op._result.ok()) return Fail(op);
                op._document = nullptr;
                op._stage = Stage::Ready;
                UpdateProgress(op, op._rootCount + 2);
                if (op._allowActivation) Activate(op, all);
                return;
            }
            case Stage::Ready:
                // Reached again on each step, so activation can be allowed at any time after the
                // scene is built.
                if (op._allowActivation) Activate(op, all);
                return;
            case Stage::Done:
                return;
        }
    } while (all);
}

void SceneManager::Activate(AsyncOperation& op, bool deferUnload) {
    Runtime& rt = Runtime::Current();
    Driver* driver = DriverFor(true);
    Scene* scene = op._scene;
    std::vector<Scene*> replaced;
    // Collected first and unloaded later, because unloading changes the list being walked here.
    for (const auto& s : rt.Scenes()) {
        Scene* p = s.get();
        if (p == scene || p->isLibrary() || p == &rt.DontDestroyScene() || driver->IsBuilding(p)) continue;
        replaced.push_back(p);
    }
    rt.SetActiveScene(scene);
    for (Scene* old : replaced) {
        if (!deferUnload) {
            rt.UnloadScene(old);
            continue;
        }
        // Called from anywhere, even a behaviour of the scene being replaced: switch its objects
        // off now, destroy them at the end of the frame, drop the scene at the next frame.
        old->SetLoaded(false);
        std::vector<GameObject*> roots = old->RootObjects();
        for (GameObject* r : roots) {
            // Switching the object off can run callbacks that destroy it, so the handle is checked
            // before Destroy uses the pointer.
            Handle<GameObject> alive(r);
            r->SetActive(false);
            if (alive) rt.Destroy(r);
        }
        driver->retired.push_back(old);
    }
    scene->SetLoaded(true);
    // The operation is marked finished before the roots wake, so game code that runs on waking
    // already sees it done with full progress.
    std::unique_ptr<ObjectBuilder> builder = std::move(op._builder);
    op._stage = AsyncOperation::Stage::Done;
    op._progress = 1.0f;
    builder->ReleaseRoots();
}

LoadResult SceneManager::LoadScene(std::string_view name) {
    std::shared_ptr<AsyncOperation> op = Prepare(name, -1);
    if (op->isDone()) {
        op->_result.LogErrors();
        return op->_result;
    }
    // This operation never enters the queue, so it doesn't wait for pending asynchronous loads;
    // their half-built scenes are spared by IsBuilding.
    Advance(*op, true);
    return op->_result;
}

LoadResult SceneManager::LoadScene(int buildIndex) {
    std::shared_ptr<AsyncOperation> op = Prepare({}, buildIndex);
    if (op->isDone()) {
        op->_result.LogErrors();
        return op->_result;
    }
    Advance(*op, true);
    return op->_result;
}

// Reads nothing yet: the first stage runs in a later LateFrame. The driver can't be null here,
// since Prepare refuses a request without a runtime.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    std::shared_ptr<AsyncOperation> op = Prepare(name, -1);
    if (op->isDone())
        op->_result.LogErrors();
    else
        DriverFor(true)->queue.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    std::shared_ptr<AsyncOperation> op = Prepare({}, buildIndex);
    if (op->isDone())
        op->_result.LogErrors();
    else
        DriverFor(true)->queue.push_back(op);
    return op;
}

// Bypasses Prepare, so a scene outside the build list can be checked too; the name therefore gets
// its own path check. With activation disallowed, the loop ends at Ready and the current scenes
// stay as they are.
LoadResult SceneManager::ValidateScene(std::string_view name) {
    AsyncOperation op;
    op._sceneName = std::string(name);
    op._file = "scenes/" + op._sceneName + ".json";
    op._allowActivation = false;
    op._quiet = true;
    if (!Runtime::Exists()) {
        op._result.Add(op._file, "", "scenes need a running engine");
        return op._result;
    }
    std::string problem;
    if (!AssetPaths::CheckRelative(name, problem)) {
        op._result.Add(op._file, "", problem);
        return op._result;
    }
    while (op._stage != AsyncOperation::Stage::Ready && op._stage != AsyncOperation::Stage::Done) Advance(op, false);
    LoadResult result = op._result;
    // After an error Fail has already removed the scene, so only a load that reached Ready needs
    // cleaning up.
    if (op._stage == AsyncOperation::Stage::Ready) {
        // Never woken: unloading it runs no callbacks.
        op._builder.reset();
        Runtime::Current().UnloadScene(op._scene);
    }
    return result;
}

Scene* SceneManager::GetActiveScene() { return Runtime::Exists() ? &Runtime::Current().ActiveScene() : nullptr; }

int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(ProjectSettings::Current().BuildScenes().size());
}

std::string SceneManager::GetSceneNameByBuildIndex(int buildIndex) {
    const auto& scenes = ProjectSettings::Current().BuildScenes();
    return buildIndex >= 0 && buildIndex < static_cast<int>(scenes.size()) ? scenes[buildIndex] : std::string();
}

}  // namespace engine
