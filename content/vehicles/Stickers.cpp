// The garage's sticker sets, laid over a vehicle's body as thin coloured patches that follow its
// shape (stations of the lower body, the cabin's roof): vehicle/<name>/sticker_1 .. sticker_8.
// Set 0 is the bare paint and has no art.

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/vehicles/VehicleKit.h"

namespace content::vehicles {

namespace {

constexpr float LIFT = 0.012f;  // off the paint, enough to win the depth test at garage distance
constexpr float STEP = 0.1f;    // m of z per patch, so that the patches follow the body's curve
constexpr float PI = 3.14159265f;

constexpr Color WHITE{0.95f, 0.95f, 0.95f};
constexpr Color BLACK{0.06f, 0.06f, 0.07f};
constexpr Color FLAME_RED{0.9f, 0.18f, 0.05f};
constexpr Color FLAME_ORANGE{1.0f, 0.5f, 0.05f};
constexpr Color FLAME_YELLOW{1.0f, 0.85f, 0.2f};
constexpr Color GOLD{1.0f, 0.78f, 0.1f};
constexpr Color TRI_RED{0.85f, 0.08f, 0.1f};
constexpr Color TRI_BLUE{0.08f, 0.2f, 0.75f};

struct Decal {
    MeshBuilder& b;
    const VehicleShape& s;

    float HoodStart() const { return s.cabins.empty() ? s.Rear() : s.cabins.front().zFrontBase; }
    float TrunkEnd() const { return s.cabins.empty() ? s.Rear() : s.cabins.front().zRearBase; }

    // A point of the flank: t 0 at the low crease, 1 under the shoulder bevel.
    Vector3 Side(float side, float z, float t) const {
        const BodyStation st = s.At(z);
        const float low = st.yBottom + (st.yTop - st.yBottom) * 0.3f;
        const float top = st.yTop - st.bevel;
        const float y = low + (top - low) * t;
        const float x = st.halfWide + (st.halfShoulder - st.halfWide) * t + LIFT;
        return {side * x, y, z};
    }
    // Square to the flank's slope, away from the car.
    Vector3 SideOut(float side, float z) const {
        const BodyStation st = s.At(z);
        const float low = st.yBottom + (st.yTop - st.yBottom) * 0.3f;
        const float top = st.yTop - st.bevel;
        return Vector3(side * (top - low), st.halfWide - st.halfShoulder, 0.0f).normalized();
    }
    // Over a wheel arch the flank is cut away: nothing is laid there below the arch's top.
    bool OverArch(float z, float y) const {
        for (const Vector3& w : s.wheels)
            if (std::fabs(z - w.z) < s.wheelRadius + 0.14f && y < w.y + s.wheelRadius + 0.12f) return true;
        return false;
    }
    bool Inside(float z) const { return z > s.Rear() + 0.05f && z < s.Front() - 0.05f; }

    // A band along the flank from z0 to z1 between heights t0 and t1, on both sides.
    void SideBand(float z0, float z1, float t0, float t1, const Color& c) const {
        for (float side : {-1.0f, 1.0f})
            for (float z = z0; z < z1 - 1e-4f; z += STEP) {
                const float zn = std::min(z + STEP, z1);
                if (!Inside(z) || !Inside(zn)) continue;
                if (OverArch(z, Side(side, z, t0).y) || OverArch(zn, Side(side, zn, t0).y)) continue;
                b.Polygon({Side(side, z, t0), Side(side, zn, t0), Side(side, zn, t1), Side(side, z, t1)}, c,
                          SideOut(side, z));
            }
    }
    // A shape on the flank given as (z, t) points around a convex outline, on both sides.
    void SideShape(const std::vector<Vector2>& zt, const Color& c) const {
        for (float side : {-1.0f, 1.0f}) {
            std::vector<Vector3> points;
            for (const Vector2& p : zt) {
                if (!Inside(p.x)) return;
                points.push_back(Side(side, p.x, p.y));
            }
            b.Polygon(points, c, SideOut(side, zt.front().x));
        }
    }
    // A strip on the top of the lower body from z0 to z1, across x0..x1.
    void TopBand(float x0, float x1, float z0, float z1, const Color& c) const {
        for (float z = z0; z < z1 - 1e-4f; z += STEP) {
            const float zn = std::min(z + STEP, z1);
            if (!Inside(z) || !Inside(zn)) continue;
            const BodyStation a = s.At(z), n = s.At(zn);
            const float limit = std::min(a.halfShoulder - a.bevel, n.halfShoulder - n.bevel);
            if (std::max(std::fabs(x0), std::fabs(x1)) > limit) continue;
            b.Polygon({{x0, a.yTop + LIFT, z}, {x1, a.yTop + LIFT, z}, {x1, n.yTop + LIFT, zn}, {x0, n.yTop + LIFT, zn}},
                      c, Vector3::up());
        }
    }
    void RoofBand(float x0, float x1, const Color& c) const {
        for (const Cabin& cab : s.cabins) {
            const float limit = cab.halfRoof - cab.bevel;
            if (std::max(std::fabs(x0), std::fabs(x1)) > limit) continue;
            const float y = cab.yRoof + LIFT;
            b.Polygon({{x0, y, cab.zRearRoof}, {x1, y, cab.zRearRoof}, {x1, y, cab.zFrontRoof}, {x0, y, cab.zFrontRoof}},
                      c, Vector3::up());
        }
    }
    void TopShape(const std::vector<Vector2>& xz, const Color& c) const {
        std::vector<Vector3> points;
        for (const Vector2& p : xz) {
            if (!Inside(p.y)) return;
            points.push_back({p.x, s.At(p.y).yTop + LIFT * 1.5f, p.y});
        }
        b.Polygon(points, c, Vector3::up());
    }
    void Star(float cz, float ct, float radius, const Color& c) const {
        // On the flank in (z, t) units: t spans roughly 0.4 m, so radius is scaled for it.
        std::vector<Vector2> inner, outer;
        for (int i = 0; i < 5; ++i) {
            const float a = PI / 2.0f + 2.0f * PI * static_cast<float>(i) / 5.0f;
            const float ai = a + PI / 5.0f;
            outer.push_back({cz + std::cos(a) * radius, ct + std::sin(a) * radius * 2.2f});
            inner.push_back({cz + std::cos(ai) * radius * 0.42f, ct + std::sin(ai) * radius * 0.42f * 2.2f});
        }
        SideShape(inner, c);
        for (int i = 0; i < 5; ++i) SideShape({inner[static_cast<size_t>((i + 4) % 5)], outer[static_cast<size_t>(i)], inner[static_cast<size_t>(i)]}, c);
    }
    void Disc(float cz, float ct, float radius, const Color& c) const {
        std::vector<Vector2> points;
        for (int i = 0; i < 18; ++i) {
            const float a = 2.0f * PI * static_cast<float>(i) / 18.0f;
            points.push_back({cz + std::cos(a) * radius, ct + std::sin(a) * radius * 2.2f});
        }
        SideShape(points, c);
    }
};

void RacingStripes(const Decal& d) {
    for (float x : {-0.3f, 0.16f}) {
        d.TopBand(x, x + 0.14f, d.HoodStart(), d.s.Front(), WHITE);
        d.TopBand(x, x + 0.14f, d.s.Rear(), d.TrunkEnd(), WHITE);
        d.RoofBand(x, x + 0.14f, WHITE);
    }
}

void SideStripe(const Decal& d) {
    d.SideBand(d.s.Rear() + 0.15f, d.s.Front() - 0.2f, 0.62f, 0.78f, BLACK);
    d.SideBand(d.s.Rear() + 0.15f, d.s.Front() - 0.2f, 0.5f, 0.56f, BLACK);
}

void RaceNumber(const Decal& d) {
    const float cz = (d.TrunkEnd() + d.HoodStart()) * 0.5f;
    d.Disc(cz, 0.5f, 0.26f, WHITE);
    // A "7": its top bar and its slanted stem.
    d.SideShape({{cz - 0.12f, 0.74f}, {cz + 0.12f, 0.74f}, {cz + 0.12f, 0.65f}, {cz - 0.12f, 0.65f}}, BLACK);
    d.SideShape({{cz + 0.12f, 0.65f}, {cz + 0.03f, 0.65f}, {cz - 0.06f, 0.22f}, {cz + 0.03f, 0.22f}}, BLACK);
}

void Flames(const Decal& d) {
    const float nose = d.s.Front() - 0.15f;
    const Color colours[] = {FLAME_RED, FLAME_ORANGE, FLAME_YELLOW};
    for (int layer = 0; layer < 3; ++layer) {
        const float inset = 0.12f * static_cast<float>(layer);
        const float length = 1.5f - 0.35f * static_cast<float>(layer);
        for (int tongue = 0; tongue < 4; ++tongue) {
            const float t0 = 0.08f + 0.2f * static_cast<float>(tongue) + 0.03f * static_cast<float>(layer);
            const float t1 = t0 + 0.2f - 0.05f * static_cast<float>(layer);
            const float tip = length * (tongue % 2 == 0 ? 1.0f : 0.7f);
            d.SideShape({{nose - inset, t0}, {nose - inset, t1}, {nose - inset - tip, (t0 + t1) * 0.5f}},
                        colours[layer]);
        }
    }
}

void Stars(const Decal& d) {
    const float mid = (d.TrunkEnd() + d.HoodStart()) * 0.5f;
    d.Star(mid - 0.55f, 0.55f, 0.16f, WHITE);
    d.Star(mid, 0.45f, 0.2f, GOLD);
    d.Star(mid + 0.55f, 0.6f, 0.13f, WHITE);
}

void Chequers(const Decal& d) {
    const float z0 = d.HoodStart() + 0.1f;
    const float size = 0.14f;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col) {
            const float x = -3.0f * size + size * static_cast<float>(col);
            const float z = z0 + size * static_cast<float>(row);
            d.TopShape({{x, z}, {x + size, z}, {x + size, z + size}, {x, z + size}}, (row + col) % 2 ? BLACK : WHITE);
        }
    const float start = d.s.Rear() + 0.3f;
    for (int col = 0; col < 20; ++col) {
        const float z = start + 0.16f * static_cast<float>(col);
        if (z + 0.16f > d.s.Front() - 0.3f) break;
        for (int row = 0; row < 2; ++row)
            d.SideBand(z, z + 0.16f, 0.72f + 0.13f * static_cast<float>(row) - 0.13f,
                       0.72f + 0.13f * static_cast<float>(row), (row + col) % 2 ? BLACK : WHITE);
    }
}

void Bolt(const Decal& d) {
    const float z = (d.TrunkEnd() + d.HoodStart()) * 0.5f + 0.6f;
    // Three parallelograms stepping down towards the tail.
    d.SideShape({{z, 0.75f}, {z - 0.9f, 0.55f}, {z - 0.75f, 0.45f}, {z + 0.15f, 0.65f}}, GOLD);
    d.SideShape({{z - 0.75f, 0.45f}, {z - 0.5f, 0.5f}, {z - 0.8f, 0.32f}, {z - 1.0f, 0.3f}}, GOLD);
    d.SideShape({{z - 0.8f, 0.32f}, {z - 1.0f, 0.3f}, {z - 1.9f, 0.08f}}, GOLD);
}

void Tricolour(const Decal& d) {
    const float z0 = d.s.Rear() + 0.2f, z1 = d.s.Front() - 0.25f;
    d.SideBand(z0, z1, 0.84f, 0.92f, TRI_RED);
    d.SideBand(z0, z1, 0.76f, 0.84f, WHITE);
    d.SideBand(z0, z1, 0.68f, 0.76f, TRI_BLUE);
    d.TopBand(-0.07f, 0.07f, d.HoodStart(), d.s.Front(), TRI_RED);
}

}  // namespace

void BuildSticker(MeshBuilder& b, const VehicleShape& s, int design) {
    const Decal d{b, s};
    switch (design) {
        case 1: RacingStripes(d); break;
        case 2: SideStripe(d); break;
        case 3: RaceNumber(d); break;
        case 4: Flames(d); break;
        case 5: Stars(d); break;
        case 6: Chequers(d); break;
        case 7: Bolt(d); break;
        case 8: Tricolour(d); break;
        default: break;
    }
}

}  // namespace content::vehicles
