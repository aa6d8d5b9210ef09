#include "game/frontend/OffsetScroller.h"

#include <cmath>

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"

namespace game {

TR_REGISTER_TYPE(OffsetScroller, MonoBehaviour) {
    TR_FIELD(scrollSpeed);
    TR_FIELD(MainTex);
}

Material* OffsetScroller::SharedMaterial() const {
    if (auto* renderer = GetComponent<Renderer>()) return renderer->sharedMaterial();
    // A UI image draws its material's texture too: a moving pattern behind a screen.
    auto* image = GetComponent<Image>();
    return image ? image->material.Get() : nullptr;
}

void OffsetScroller::Start() {
    if (Material* m = SharedMaterial()) {
        _savedOffset = m->GetTextureOffset(MainTex);
        _saved = true;
    }
}

void OffsetScroller::Update() {
    Material* m = SharedMaterial();
    if (!m || !_saved) return;
    const double v = static_cast<double>(Time::timeAsDouble()) * scrollSpeed;
    m->SetTextureOffset(MainTex, Vector2(_savedOffset.x, static_cast<float>(v - std::floor(v))));
}

void OffsetScroller::OnDisable() {
    // Before Start nothing was kept, and the material's own offset stays.
    if (Material* m = SharedMaterial(); m && _saved) m->SetTextureOffset(MainTex, _savedOffset);
}

}  // namespace game
