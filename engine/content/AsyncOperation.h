#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/LoadResult.h"

namespace engine {

class ObjectBuilder;
class Scene;

// A scene loading over several frames. Progress runs from 0 to 0.9 while the file is read and
// its objects are built; with activation held back it waits there, and activation takes it to 1
// and done. A load that fails is done at once with its errors (and changes nothing).
class AsyncOperation {
public:
    AsyncOperation();
    ~AsyncOperation();
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    float progress() const { return _progress; }
    bool isDone() const { return _stage == Stage::Done; }
    bool allowSceneActivation() const { return _allowActivation; }
    void SetAllowSceneActivation(bool allow) { _allowActivation = allow; }

    const std::string& sceneName() const { return _sceneName; }
    int buildIndex() const { return _buildIndex; }
    bool failed() const { return isDone() && !_result.ok(); }
    const LoadResult& result() const { return _result; }

private:
    friend class SceneManager;
    enum class Stage : int32_t { Parse, Build, Resolve, Ready, Done };

    std::string _sceneName;
    std::string _file;
    int _buildIndex = -1;
    Stage _stage = Stage::Parse;
    float _progress = 0.0f;
    bool _allowActivation = true;
    bool _quiet = false;  // errors are returned, not logged
    LoadResult _result;
    nlohmann::json _document;
    size_t _nextRoot = 0;
    size_t _rootCount = 0;
    Scene* _scene = nullptr;
    std::unique_ptr<ObjectBuilder> _builder;
};

}  // namespace engine
