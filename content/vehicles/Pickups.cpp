// Pickups on the road, standing on the ground at their pivot and facing the car as it comes:
//
//   pickup/coin        a gold coin, 0.84 m across, its face towards -z and +z, 1 m up
//   pickup/life        a red heart, 1.1 m wide, 1.2 m up ("mat/paint/white": the colours are its own)
//   pickup/life_glow   the white cross on both faces of the heart, drawn unlit

#include <cmath>
#include <vector>

#include "content/MeshBuilder.h"
#include "engine/content/ArtRegistry.h"
#include "engine/math/Mathf.h"

namespace content::pickups {

namespace {

using engine::Mathf;

std::vector<Vector2> Circle(float cx, float cy, float radius, int sides) {
    std::vector<Vector2> points;
    for (int i = 0; i < sides; ++i) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
        points.emplace_back(cx + std::sin(a) * radius, cy + std::cos(a) * radius);
    }
    return points;
}

constexpr float COIN_Y = 1.0f;
constexpr float HEART_Y = 1.2f;

// A five-pointed star on a face at depth z (a pentagon and its five points: each piece convex).
void Star(MeshBuilder& b, float cy, float z, float outer, const Color& color, const Vector3& facing) {
    const float inner = outer * 0.42f;
    auto at = [&](int i, float r) {
        const float a = Mathf::PI * static_cast<float>(i) / 5.0f;
        return Vector3(std::sin(a) * r, cy + std::cos(a) * r, z);
    };
    b.Polygon({at(1, inner), at(3, inner), at(5, inner), at(7, inner), at(9, inner)}, color, facing);
    for (int i = 0; i < 10; i += 2) b.Triangle(at(i + 9, inner), at(i, outer), at(i + 1, inner), color, facing);
}

}  // namespace

TR_REGISTER_ART(Coin, "pickup/coin") {
    MeshBuilder b;
    const Color rim(0.95f, 0.68f, 0.12f), face(1.0f, 0.8f, 0.24f), emblem(1.0f, 0.93f, 0.55f);
    b.ExtrudeZ(Circle(0.0f, COIN_Y, 0.42f, 20), 0.0f, -0.045f, 0.045f, rim);
    b.ExtrudeZ(Circle(0.0f, COIN_Y, 0.33f, 20), 0.0f, -0.06f, 0.06f, face);
    for (float side : {-1.0f, 1.0f}) Star(b, COIN_Y, side * 0.062f, 0.25f, emblem, Vector3(0.0f, 0.0f, side));
    return b.Build("pickup/coin");
}

TR_REGISTER_ART(Life, "pickup/life") {
    MeshBuilder b;
    const Color red(0.9f, 0.1f, 0.16f), dark(0.7f, 0.06f, 0.12f);
    for (float side : {-1.0f, 1.0f})
        b.ExtrudeZ(Circle(side * 0.26f, HEART_Y + 0.16f, 0.3f, 14), 0.0f, -0.13f, 0.13f, red);
    b.ExtrudeZ({{-0.54f, HEART_Y + 0.1f}, {0.54f, HEART_Y + 0.1f}, {0.0f, HEART_Y - 0.52f}}, 0.0f, -0.125f, 0.125f,
               dark);
    return b.Build("pickup/life");
}

TR_REGISTER_ART(LifeGlow, "pickup/life_glow") {
    MeshBuilder b;
    const Color white(1.0f, 1.0f, 1.0f);
    constexpr float ARM = 0.17f, BAR = 0.055f, CY = HEART_Y + 0.08f;
    for (float side : {-1.0f, 1.0f}) {
        const float z = side * 0.136f;
        const Vector3 facing(0.0f, 0.0f, side);
        b.Polygon({{-ARM, CY - BAR, z}, {ARM, CY - BAR, z}, {ARM, CY + BAR, z}, {-ARM, CY + BAR, z}}, white, facing);
        b.Polygon({{-BAR, CY - ARM, z}, {BAR, CY - ARM, z}, {BAR, CY - BAR, z}, {-BAR, CY - BAR, z}}, white, facing);
        b.Polygon({{-BAR, CY + BAR, z}, {BAR, CY + BAR, z}, {BAR, CY + ARM, z}, {-BAR, CY + ARM, z}}, white, facing);
    }
    return b.Build("pickup/life_glow");
}

}  // namespace content::pickups
