#pragma once

#include "engine/physics2d/Collider2D.h"

namespace engine {

// A box of `size` (in the object's units, scaled as its Collider2D describes) around `offset`.
class BoxCollider2D final : public Collider2D {
public:
    Vector2 size() const { return _size; }
    void SetSize(Vector2 value) { _size = value; }
    Collider2DShape Shape() const override { return {Collider2DShape::Kind::Box, offset(), _size}; }

private:
    friend struct BoxCollider2DReflection;
    Vector2 _size = {1.0f, 1.0f};
};

}  // namespace engine
