/*
 * Owns objects in a flat list and keeps a second list of the parentless ones. Each object stores
 * its own slot in _sceneIndex, so Release finds it without a search; Adopt and Release must keep
 * the two in step.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex, bool isLibrary)
    : _name(std::move(name)), _buildIndex(buildIndex), _isLibrary(isLibrary) {}

Scene::~Scene() {
    // Children before parents, so no destructor sees a freed parent.
    while (!_objects.empty()) _objects.pop_back();
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> go) {
    GameObject* raw = go.get();
    raw->_scene = this;
    raw->_sceneIndex = static_cast<int>(_objects.size());
    _objects.push_back(std::move(go));
    if (!raw->transform()->parent()) AddRoot(raw);
    return raw;
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
    int i = go->_sceneIndex;
    if (i < 0 || i >= static_cast<int>(_objects.size()) || _objects[i].get() != go) return nullptr;
    std::unique_ptr<GameObject> out = std::move(_objects[i]);
    if (i != static_cast<int>(_objects.size()) - 1) {
        // The last object fills the gap: releasing A from A, B, C leaves C, B, with C's index
        // changed from 2 to 0.
        _objects[i] = std::move(_objects.back());
        _objects[i]->_sceneIndex = i;
    }
    _objects.pop_back();
    if (!go->transform()->parent()) RemoveRoot(go);
    go->_scene = nullptr;
    go->_sceneIndex = -1;
    return out;
}

void Scene::AddRoot(GameObject* go) { _roots.push_back(go); }

void Scene::RemoveRoot(GameObject* go) {
    auto it = std::find(_roots.begin(), _roots.end(), go);
    if (it != _roots.end()) _roots.erase(it);
}

}  // namespace engine
