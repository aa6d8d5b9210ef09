#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/content/AsyncOperation.h"
#include "engine/content/LoadResult.h"

namespace engine {

class Scene;

// Scenes by name or build index, from the build list of the project settings; the files are
// assets/scenes/<Name>.json = {"objects": [root objects...]}. Loading a scene replaces every
// loaded scene but the objects kept with DontDestroyOnLoad; the new scene's objects wake in file
// order. A name or index that is not in the build list, or a scene with errors, is logged and
// changes nothing.
class SceneManager {
public:
    // Builds and activates the scene at once. The scenes it replaces are switched off at once
    // and destroyed at the end of the frame, so it is safe to call from their own behaviours.
    static LoadResult LoadScene(std::string_view name);
    static LoadResult LoadScene(int buildIndex);
    // Reads the file and builds its objects a few roots per frame, from the engine's frame loop.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Builds a scene (any file under scenes/) without waking it and throws it away: for checks.
    static LoadResult ValidateScene(std::string_view name);

    static Scene* GetActiveScene();
    static int sceneCountInBuildSettings();
    // "" when the index is outside the build list.
    static std::string GetSceneNameByBuildIndex(int buildIndex);

    // Root objects built per frame by an asynchronous load.
    static constexpr int ROOTS_PER_FRAME = 4;

private:
    class Driver;
    static Driver* DriverFor(bool create);
    static std::shared_ptr<AsyncOperation> Prepare(std::string_view name, int buildIndex);
    // One unit of work (reading, a batch of roots, resolving); `all` runs to the end.
    static void Advance(AsyncOperation& op, bool all);
    static void Activate(AsyncOperation& op, bool deferUnload);
    static void Fail(AsyncOperation& op);
    static void UpdateProgress(AsyncOperation& op, size_t unitsDone);
};

}  // namespace engine
