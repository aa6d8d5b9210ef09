/*
 * Tries each frame until the image, both RectTransforms and a positive size are there, then
 * resizes the image once and stops.
 */
#include "game/frontend/HeightAndWidthMatcher.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace game {

TR_REGISTER_TYPE(HeightAndWidthMatcher, MonoBehaviour) { TR_FIELD(_image); }

void HeightAndWidthMatcher::Update() {
    if (_matched) return;
    Image* image = _image.Get();
    if (!image) return;
    auto* rect = image->GetComponent<RectTransform>();
    Transform* parent = image->gameObject()->transform()->parent();
    auto* parentRect = parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
    if (!rect || !parentRect) return;
    const Rect own = rect->rect();
    // Waits for a real size; a zero width would also break the division below.
    if (own.width <= 0.0f || own.height <= 0.0f) return;
    // The aspect is taken before either side changes. An image 200 wide and 100 high under a
    // parent 400 high has aspect 0.5 and becomes 400 by 200.
    const float aspect = own.height / own.width;
    const float width = parentRect->rect().height;
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, width * aspect);
    _matched = true;
}

}  // namespace game
