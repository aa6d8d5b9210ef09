#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

enum class ShadowCastingMode : int32_t { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

// What every kind of renderer shares: material slots, lightmap index, sorting and shadows.
// A renderer is drawn while it is enabled and its object is active in the hierarchy.
//
// Material slots refer to shared materials. material() and materials() give this renderer its
// own copies on first access (named "<name> (Instance)"), which then fill the slots; a copy
// lives as long as the renderer does or until the slot is given another material, and handles
// to it read none afterwards.
class Renderer : public Behaviour {
public:
    ~Renderer() override;

    // Index of the baked lightmap: -1 none; 254 and 255 are reserved and left alone by offsets.
    int32_t lightmapIndex = -1;
    // Higher draws later within the same queue.
    int32_t sortingOrder = 0;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;

    // Slot 0, or none.
    Material* sharedMaterial() const;
    // Sets slot 0, adding it when there are no slots.
    void SetSharedMaterial(Material* m);
    const std::vector<Handle<Material>>& sharedMaterials() const { return _materials; }
    void SetSharedMaterials(const std::vector<Handle<Material>>& materials);
    int materialCount() const { return static_cast<int>(_materials.size()); }

    // This renderer's copy of slot 0 (none without a material).
    Material* material();
    void SetMaterial(Material* m) { SetSharedMaterial(m); }
    // Every slot as this renderer's copy.
    const std::vector<Handle<Material>>& materials();
    // Whether the material is one of this renderer's copies.
    bool OwnsMaterial(const Material* m) const;

    // World-space box around what is drawn.
    virtual Bounds bounds() const = 0;
    // Enabled, active in the hierarchy and not in a static batch: listed for drawing.
    bool isDrawn() const { return _drawn; }
    // Drawn as part of a combined mesh instead (see StaticBatcher). Not a field: drawing it one
    // way or the other is no part of the simulated state.
    bool inBatch() const { return _inBatch; }
    void SetInBatch(bool inBatch);

protected:
    void OnHierarchyActiveChanged(bool active) override;
    void OnEnabledChanged() override;
    // Called when isDrawn() changes. Subclasses list and unlist themselves here and unlist in
    // their own destructor (which runs before ours).
    virtual void OnDrawnChanged(bool drawn) = 0;

private:
    friend class RendererMaterialsField;
    void Refresh();
    Material* InstanceOf(size_t slot);
    void FreeUnusedInstances();

    std::vector<Handle<Material>> _materials;
    std::vector<std::unique_ptr<Material>> _instances;
    bool _hierarchyActive = false;
    bool _drawn = false;
    bool _inBatch = false;
};

}  // namespace engine
