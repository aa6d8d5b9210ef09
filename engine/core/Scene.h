#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// Owns its objects. The template library is a scene whose objects never become active.
class Scene {
public:
    Scene(std::string name, int buildIndex, bool isLibrary = false);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    int buildIndex() const { return _buildIndex; }
    bool isLibrary() const { return _isLibrary; }
    bool isLoaded() const { return _loaded; }
    void SetLoaded(bool v) { _loaded = v; }

    const std::vector<GameObject*>& RootObjects() const { return _roots; }
    size_t ObjectCount() const { return _objects.size(); }
    GameObject* ObjectAt(size_t i) const { return _objects[i].get(); }

    // Takes ownership; the object becomes a root of this scene.
    GameObject* Adopt(std::unique_ptr<GameObject> go);
    // Gives up ownership of an object (and nothing else).
    std::unique_ptr<GameObject> Release(GameObject* go);

private:
    friend class GameObject;
    friend class Runtime;
    void AddRoot(GameObject* go);
    void RemoveRoot(GameObject* go);

    std::string _name;
    int _buildIndex;
    bool _isLibrary;
    bool _loaded = true;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<GameObject*> _roots;
};

}  // namespace engine
