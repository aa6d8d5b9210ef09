#pragma once

#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A picture for the UI: a rectangle (in pixels, y up from the texture's bottom row) of a
// texture. Content refers to sprites by {"asset": name} or {"art": name}; an art generator can
// hand out a sprite that owns the texture it drew.
class Sprite final : public Object {
public:
    explicit Sprite(std::string name = "Sprite");
    ~Sprite() override;
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Shows `rect` of a texture that somebody else owns.
    static std::unique_ptr<Sprite> Create(Texture2D* texture, const Rect& rect, Vector2 pivot = {0.5f, 0.5f},
                                          std::string name = "Sprite");
    // Owns its texture and shows all of it.
    static std::unique_ptr<Sprite> Create(std::unique_ptr<Texture2D> texture, std::string name = "Sprite");

    Texture2D* texture() const { return _texture.Get(); }
    void SetTexture(Texture2D* texture) { _texture = texture; }

    Rect rect;                     // pixels of the texture
    Vector2 pivot = {0.5f, 0.5f};  // normalised in rect
    float pixelsPerUnit = 100.0f;

    // The rectangle in texture coordinates (0..1); the unit square without a texture.
    Rect uvRect() const;
    // Width over height of the rectangle; 1 when it has no height.
    float aspect() const { return rect.height > 0.0f ? rect.width / rect.height : 1.0f; }

private:
    Handle<Texture2D> _texture;
    std::unique_ptr<Texture2D> _ownedTexture;
};

}  // namespace engine
