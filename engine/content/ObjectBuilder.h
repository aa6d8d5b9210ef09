#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/LoadResult.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Component;
class GameObject;
class Scene;
class Transform;

// Builds the objects of one content file in two passes. Pass one creates every object with its
// components and reads their fields; references are noted. Pass two resolves the references once
// every object of the file exists. Roots are held inactive until ReleaseRoots, so nothing wakes
// while the file is half read, and a failed load can be destroyed without a single callback.
class ObjectBuilder final : public FieldReadContext {
public:
    // How {"ref": path} finds its target: a template's paths start below its one root ("" or "."
    // is the root); a scene's first path part names one of its roots.
    enum class PathMode : int32_t { Template, Scene };

    ObjectBuilder(std::string file, Scene& scene, PathMode mode, LoadResult& result);
    ~ObjectBuilder() override;
    ObjectBuilder(const ObjectBuilder&) = delete;
    ObjectBuilder& operator=(const ObjectBuilder&) = delete;

    // Pass one for a root object found at `tokens` in the file.
    GameObject* BuildRoot(const nlohmann::json& value, const std::vector<std::string>& tokens,
                          const std::string& defaultName);
    // Pass two.
    void ResolveReferences();
    // Gives every root the active flag of its file, in file order: this is when the objects wake.
    void ReleaseRoots();
    // Destroys everything built (never woken, so no callbacks run).
    void DestroyBuilt();

    std::vector<GameObject*> Roots() const;
    const std::string& File() const { return _file; }
    // Errors added to the result since this builder was made (nested loads included).
    size_t ErrorCount() const { return _result.errors.size() - _firstError; }

    void Error(std::string_view what) override;
    void PushPointer(std::string_view token) override;
    void PopPointer() override;
    void DeferReference(const nlohmann::json& value, std::function<std::string(Object*)> assign) override;

private:
    struct Deferred {
        std::string pointer;
        nlohmann::json value;
        std::function<std::string(Object*)> assign;
        Handle<Component> owner;
    };
    struct HeldRoot {
        Handle<GameObject> object;
        bool active = true;
    };

    GameObject* BuildObject(const nlohmann::json& value, Transform* parent, const std::string& defaultName,
                            bool* activeOut);
    // {"instance": "Template/Name"}: a copy of a template as this child; the entry's other keys
    // then override or add to it.
    GameObject* BuildInstance(const nlohmann::json& v, Transform* parent);
    void ReadTag(GameObject* go, const nlohmann::json& v);
    void ReadLayer(GameObject* go, const nlohmann::json& v);
    void ReadTransform(GameObject* go, const nlohmann::json& v);
    void ReadComponents(GameObject* go, const nlohmann::json& v);
    void ReadComponent(GameObject* go, const nlohmann::json& v);
    void ErrorAt(const std::string& pointer, std::string what);
    Object* FindPath(std::string_view path, std::string& problem) const;
    Object* Resolve(const Deferred& d, std::string& problem);
    std::string Pointer() const;

    std::string _file;
    Scene& _scene;
    PathMode _mode;
    LoadResult& _result;
    size_t _firstError;
    std::vector<std::string> _tokens;
    std::vector<HeldRoot> _roots;
    std::vector<Deferred> _deferred;
    Handle<Component> _reading;  // the component whose fields are being read
};

}  // namespace engine
