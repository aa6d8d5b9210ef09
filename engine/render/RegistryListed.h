#pragma once

#include "engine/core/Component.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

// A behaviour the render registry lists while it is enabled on an active object, so the
// renderer walks its lists instead of searching the scene.
template <typename Self>
class RegistryListed : public Behaviour {
protected:
    void OnHierarchyActiveChanged(bool active) override {
        _hierarchyActive = active;
        Refresh();
    }
    void OnEnabledChanged() override { Refresh(); }
    // For Self's destructor, while Self is still whole.
    void Unlist() {
        if (!_listed) return;
        _listed = false;
        RenderRegistry::Remove(static_cast<Self*>(this));
    }

private:
    void Refresh() {
        bool listed = _hierarchyActive && enabled();
        if (listed == _listed) return;
        _listed = listed;
        if (listed) RenderRegistry::Add(static_cast<Self*>(this));
        else RenderRegistry::Remove(static_cast<Self*>(this));
    }

    bool _hierarchyActive = false;
    bool _listed = false;
};

}  // namespace engine
