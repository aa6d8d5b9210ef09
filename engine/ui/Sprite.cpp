/*
 * Builds sprites over a borrowed or an owned texture and converts their pixel rectangle to texture
 * coordinates.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Reflect.h"
#include "engine/render/Texture2D.h"

namespace engine {

TR_REGISTER_TYPE(Sprite, void) {}

Sprite::Sprite(std::string name) : Object(std::move(name)) {}

Sprite::~Sprite() = default;

std::unique_ptr<Sprite> Sprite::Create(Texture2D* texture, const Rect& rect, Vector2 pivot, std::string name) {
    auto s = std::make_unique<Sprite>(std::move(name));
    s->_texture = texture;
    s->rect = rect;
    s->pivot = pivot;
    return s;
}

std::unique_ptr<Sprite> Sprite::Create(std::unique_ptr<Texture2D> texture, std::string name) {
    auto s = std::make_unique<Sprite>(std::move(name));
    if (texture) {
        s->rect = Rect(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
        // Taken before the move below, which leaves `texture` null.
        s->_texture = texture.get();
        s->_ownedTexture = std::move(texture);
    }
    return s;
}

Rect Sprite::uvRect() const {
    const Texture2D* t = texture();
    // Covers a missing texture and also keeps the divisions below from dividing by zero.
    if (!t || t->width() <= 0 || t->height() <= 0) return Rect(0.0f, 0.0f, 1.0f, 1.0f);
    auto w = static_cast<float>(t->width());
    auto h = static_cast<float>(t->height());
    // A 128 by 64 rectangle at (64, 32) in a 256 by 128 texture gives (0.25, 0.25, 0.5, 0.5).
    return Rect(rect.x / w, rect.y / h, rect.width / w, rect.height / h);
}

}  // namespace engine
