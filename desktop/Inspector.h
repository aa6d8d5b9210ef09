#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace engine {
class Component;
class FieldInfo;
}  // namespace engine

namespace desktop {

// The developer's inspector (F1): the tree of every loaded scene and, for the selected object,
// each component's registered fields through the type registry. Authored values of the simple
// types are edited in place; run-time state and other types are shown read-only. It keeps
// only a handle to the selection, so a destroyed object simply drops out.
class Inspector {
public:
    void Toggle() { _open = !_open; }
    bool open() const { return _open; }
    void Select(engine::GameObject* go) { _selected = go; }
    engine::GameObject* selected() const { return _selected.Get(); }

    // The ImGui calls of one frame; nothing while closed.
    void Draw();

    // Whether the inspector offers a widget that changes the field.
    static bool Editable(const engine::FieldInfo& field);
    // The tree rows drawn in the last frame (the names of the objects whose rows were visible).
    const std::vector<std::string>& lastRows() const { return _rows; }

private:
    void DrawNode(engine::GameObject& go);
    void DrawSelection(engine::GameObject& go);
    void DrawComponent(engine::Component& component, int index);
    static void DrawField(const engine::FieldInfo& field, void* object);

    bool _open = false;
    engine::Handle<engine::GameObject> _selected;
    std::vector<std::string> _rows;
};

}  // namespace desktop
