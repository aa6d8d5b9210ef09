#pragma once

#include "engine/physics2d/Collider2D.h"

namespace engine {

// A circle of `radius` around `offset`; a non-uniform scale takes the larger of x and y.
class CircleCollider2D final : public Collider2D {
public:
    float radius() const { return _radius; }
    void SetRadius(float value) { _radius = value > 0.0f ? value : 0.0f; }
    Collider2DShape Shape() const override { return {Collider2DShape::Kind::Circle, offset(), {_radius, _radius}}; }

private:
    friend struct CircleCollider2DReflection;
    float _radius = 0.5f;
};

}  // namespace engine
