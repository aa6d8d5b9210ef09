/*
 * Turns a compact VehicleShape into vehicle meshes and registers each piece as art.
 * RegisterVehicle keeps the shape's maker under its name and hands the art registry a callback per
 * piece; a callback calls the maker afresh and passes the shape to BuildPiece. For body, trim and
 * lights, BuildPiece runs the same set of builders over all three meshes and returns the one asked
 * for, while a wheel is built alone. The builders read the stations rear to front, and those that
 * touch the ends need at least one. The maker map and the name list are the state shared between
 * calls.
 */
#include "content/vehicles/VehicleKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>

#include "engine/content/ArtRegistry.h"
#include "engine/math/Mathf.h"

namespace content::vehicles {

namespace {

using engine::Mathf;

constexpr float LAMP_LIFT = 0.006f;   // lamps and glass sit this far proud of their panel
constexpr float GLASS_FRAME = 0.07f;  // the painted frame around each window

// The lower body's cross-section, eight points around it: sill, low side, shoulder, top.
std::array<Vector3, 8> Section(const BodyStation& s) {
    // The widest point sits 30% of the way up the side: a sill at 0.4 and a top at 1.05 put it at
    // 0.595.
    const float low = s.yBottom + (s.yTop - s.yBottom) * 0.3f;
    const float tuck = s.halfWide * 0.93f;
    // The floor of 5 cm keeps the left and right top points from crossing when the bevel is nearly
    // as large as the shoulder's half width.
    const float top = std::max(s.halfShoulder - s.bevel, 0.05f);
    // The order is a contract: strip k joins point k to point k + 1, so strip 0 is the underside
    // and strip 4 the top, and STRIP_SHADE is indexed the same way. Moving a point means moving
    // its shade.
    return {{{-tuck, s.yBottom, s.z},
             {tuck, s.yBottom, s.z},
             {s.halfWide, low, s.z},
             {s.halfShoulder, s.yTop - s.bevel, s.z},
             {top, s.yTop, s.z},
             {-top, s.yTop, s.z},
             {-s.halfShoulder, s.yTop - s.bevel, s.z},
             {-s.halfWide, low, s.z}}};
}

// Shade of each strip of the section: the underside dark, the flanks a little darker than the top,
// so that a single paint colour still reads as a shape.
constexpr float STRIP_SHADE[8] = {0.45f, 0.82f, 0.94f, 1.0f, 1.0f, 1.0f, 0.94f, 0.82f};

// The corners must come in order around the strip, because a-d is the diagonal both triangles
// share; a crossed order would fold the strip over itself.
void Quad(MeshBuilder& b, const Vector3& a, const Vector3& c, const Vector3& d, const Vector3& e, const Color& color,
          const Vector3& outward) {
    // Two triangles: the four corners of a lofted strip need not lie in one plane.
    b.Triangle(a, c, d, color, outward);
    b.Triangle(a, d, e, color, outward);
}

// Lofts eight strips between each pair of neighbouring stations and closes both ends. The list
// must not be empty, since the end caps read its first and last station.
void LowerBody(MeshBuilder& b, const VehicleShape& shape) {
    const auto& st = shape.stations;
    for (size_t i = 0; i + 1 < st.size(); ++i) {
        const auto p = Section(st[i]), q = Section(st[i + 1]);
        for (size_t k = 0; k < 8; ++k) {
            const size_t n = (k + 1) % 8;
            const Vector3 mid = (p[k] + p[n] + q[k] + q[n]) * 0.25f;
            // The facing hint points from the middle height of the two sections to the middle of
            // the strip. With both sections running from 0.55 to 1.1 the axis is at 0.825, so the
            // top strip gets +0.275 and the underside -0.275. The z part stays 0, so a sloping
            // nose does not affect the hint.
            const float yAxis = (st[i].yBottom + st[i].yTop + st[i + 1].yBottom + st[i + 1].yTop) * 0.25f;
            const Vector3 outward(mid.x, mid.y - yAxis, 0.0f);
            Quad(b, p[k], p[n], q[n], q[k], Shade(PAINT_BASE, STRIP_SHADE[k]), outward);
        }
    }
    // The first station is taken as the tail and the last as the nose, so stations listed front to
    // rear would give caps that face inwards.
    const auto rear = Section(st.front()), front = Section(st.back());
    b.Polygon(std::vector<Vector3>(rear.begin(), rear.end()), Shade(PAINT_BASE, 0.9f), Vector3::back());
    b.Polygon(std::vector<Vector3>(front.begin(), front.end()), Shade(PAINT_BASE, 0.92f), Vector3::forward());
}

// The cabin in three levels: the belt line, the top of the windows and the roof (narrower by the
// bevel). Front and back of every level lie on the windshield and rear window planes.
struct CabinLevels {
    float y[3];
    float half[3];
    float zRear[3];
    float zFront[3];
};

// Interpolates each level between belt and roof by its height. For the truck's cab (belt 1.98,
// roof 3.05, bevel 0.1) the window top is at 2.95, t is about 0.907 and the windshield there is at
// z = 3.45 - 0.3 * 0.907, about 3.18.
CabinLevels LevelsOf(const Cabin& c) {
    CabinLevels l{};
    // The roof must be higher than the belt line, as this span is a divisor below.
    const float span = c.yRoof - c.yBelt;
    const float ys[3] = {c.yBelt, c.yRoof - c.bevel, c.yRoof};
    for (int i = 0; i < 3; ++i) {
        const float t = (ys[i] - c.yBelt) / span;
        l.y[i] = ys[i];
        l.zRear[i] = c.zRearBase + (c.zRearRoof - c.zRearBase) * t;
        l.zFront[i] = c.zFrontBase + (c.zFrontRoof - c.zFrontBase) * t;
        l.half[i] = c.halfBase + (c.halfRoof - c.halfBase) * t;
    }
    // Replaces the interpolated roof width, so halfRoof sets how far the sides lean and not the
    // final width: the truck's 1.05 ends as about 0.955.
    l.half[2] = l.half[1] - c.bevel;
    return l;
}

Vector3 Corner(const CabinLevels& l, int level, float side, bool front) {
    return {side * l.half[level], l.y[level], front ? l.zFront[level] : l.zRear[level]};
}

// The shell has no floor, so its belt line has to lie at or below the top of the lower body; the
// van uses 1.06 against a body top of 1.08.
void CabinShell(MeshBuilder& b, const Cabin& c) {
    const CabinLevels l = LevelsOf(c);
    for (float side : {-1.0f, 1.0f}) {
        b.Polygon(
            {Corner(l, 0, side, false), Corner(l, 0, side, true), Corner(l, 1, side, true), Corner(l, 1, side, false)},
            Shade(PAINT_BASE, 0.94f), Vector3(side, 0.2f, 0.0f));
        b.Polygon(
            {Corner(l, 1, side, false), Corner(l, 1, side, true), Corner(l, 2, side, true), Corner(l, 2, side, false)},
            PAINT_BASE, Vector3(side, 1.0f, 0.0f));
    }
    // Each end is a single six-cornered polygon. That works because z changes linearly with
    // height, which leaves all three levels in one plane.
    for (bool front : {false, true}) {
        const float dz = front ? 1.0f : -1.0f;
        b.Polygon({Corner(l, 0, -1, front), Corner(l, 0, 1, front), Corner(l, 1, 1, front), Corner(l, 2, 1, front),
                   Corner(l, 2, -1, front), Corner(l, 1, -1, front)},
                  Shade(PAINT_BASE, 0.96f), Vector3(0.0f, 0.3f, dz));
    }
    b.Polygon({Corner(l, 2, -1, false), Corner(l, 2, 1, false), Corner(l, 2, 1, true), Corner(l, 2, -1, true)},
              PAINT_BASE, Vector3::up());
}

// Keeps the part of a polygon with z inside [z0, z1].
std::vector<Vector3> ClipZ(const std::vector<Vector3>& poly, float z0, float z1) {
    // Cuts the polygon against one plane of constant z: a sign of 1 keeps what lies in front of
    // the limit, -1 what lies behind it. An edge that changes sides adds its crossing point, and
    // such an edge has two different z values, so the division cannot be by zero.
    auto clip = [](const std::vector<Vector3>& in, float limit, float sign) {
        std::vector<Vector3> out;
        for (size_t i = 0; i < in.size(); ++i) {
            const Vector3& a = in[i];
            const Vector3& c = in[(i + 1) % in.size()];
            const bool aIn = sign * (a.z - limit) >= 0.0f, cIn = sign * (c.z - limit) >= 0.0f;
            if (aIn) out.push_back(a);
            if (aIn != cIn) out.push_back(a + (c - a) * ((limit - a.z) / (c.z - a.z)));
        }
        return out;
    };
    // The van's window range 0.15 to 1.5 shows both cases: the first cut makes a vertical rear
    // edge at 0.15, while the second removes nothing, as the flank ends at 1.45, and the pane's
    // front edge follows the slanted windshield.
    std::vector<Vector3> p = clip(poly, z0, 1.0f);
    if (p.size() >= 3) p = clip(p, z1, -1.0f);
    // A cut through a corner repeats that corner.
    std::vector<Vector3> out;
    // Points within 0.1 mm of each other count as one. A repeated corner would give InsetPanel an
    // edge without a direction to move inwards from. The loop after this one does the same for the
    // last point against the first.
    for (const Vector3& v : p)
        if (out.empty() || (v - out.back()).sqrMagnitude() > 1e-8f) out.push_back(v);
    while (out.size() > 1 && (out.front() - out.back()).sqrMagnitude() <= 1e-8f) out.pop_back();
    return out;
}

// Glass spans levels 0 and 1 only, leaving the bevel strip under the roof painted. A side window
// whose range misses the flank comes back with fewer than three corners and is skipped.
void CabinGlass(MeshBuilder& b, const Cabin& c) {
    const CabinLevels l = LevelsOf(c);
    if (c.windshield)
        InsetPanel(b, {Corner(l, 0, -1, true), Corner(l, 0, 1, true), Corner(l, 1, 1, true), Corner(l, 1, -1, true)},
                   Vector3(0.0f, 0.3f, 1.0f), GLASS_FRAME, LAMP_LIFT, GLASS);
    if (c.rearWindow)
        InsetPanel(b,
                   {Corner(l, 0, -1, false), Corner(l, 0, 1, false), Corner(l, 1, 1, false), Corner(l, 1, -1, false)},
                   Vector3(0.0f, 0.3f, -1.0f), GLASS_FRAME, LAMP_LIFT, GLASS);
    for (float side : {-1.0f, 1.0f}) {
        const std::vector<Vector3> flank = {Corner(l, 0, side, false), Corner(l, 0, side, true),
                                            Corner(l, 1, side, true), Corner(l, 1, side, false)};
        for (const auto& [z0, z1] : c.sideWindows) {
            const std::vector<Vector3> pane = ClipZ(flank, z0, z1);
            if (pane.size() >= 3) InsetPanel(b, pane, Vector3(side, 0.2f, 0.0f), GLASS_FRAME * 0.7f, LAMP_LIFT, GLASS);
        }
    }
}

// Lamps lie in a flat plane just beyond the first and last station, so their rectangles have to
// fit within those end sections to look attached.
void Lamps(MeshBuilder& b, const VehicleShape& s) {
    for (float side : {-1.0f, 1.0f}) {
        const Lamp& h = s.head;
        const float zf = s.Front() + LAMP_LIFT;
        b.Polygon({{side * h.xInner, h.yLow, zf},
                   {side * h.xOuter, h.yLow, zf},
                   {side * h.xOuter, h.yHigh, zf},
                   {side * h.xInner, h.yHigh, zf}},
                  HEAD_LAMP, Vector3::forward());
        const Lamp& t = s.tail;
        const float zr = s.Rear() - LAMP_LIFT;
        b.Polygon({{side * t.xInner, t.yLow, zr},
                   {side * t.xOuter, t.yLow, zr},
                   {side * t.xOuter, t.yHigh, zr},
                   {side * t.xInner, t.yHigh, zr}},
                  TAIL_LAMP, Vector3::back());
    }
}

// Draws a flat disc segment from -12 to 192 degrees in ten steps of 20.4, measured from +z
// upwards. Both ends dip below the axle by about 0.21 of the radius, and the closing edge is a
// level line between them.
void Arch(MeshBuilder& b, const Vector3& wheel, float radius, float x, float side) {
    std::vector<Vector3> points;
    for (int i = 0; i <= 10; ++i) {
        const float a = (-12.0f + 204.0f * static_cast<float>(i) / 10.0f) * Mathf::Deg2Rad;
        points.emplace_back(x, wheel.y + std::sin(a) * radius, wheel.z + std::cos(a) * radius);
    }
    b.Polygon(points, Shade(RUBBER, 0.6f), Vector3(side, 0.0f, 0.0f));
}

void Trim(Parts& p, const VehicleShape& s) {
    MeshBuilder& b = p.trim;
    const BodyStation& f = s.stations.back();
    const BodyStation& r = s.stations.front();
    if (s.bumpers) {
        b.BoxMinMax({-(f.halfWide + 0.02f), f.yBottom - 0.04f, s.Front() - 0.22f},
                    {f.halfWide + 0.02f, f.yBottom + 0.18f, s.Front() + 0.07f}, PLASTIC);
        b.BoxMinMax({-(r.halfWide + 0.02f), r.yBottom - 0.04f, s.Rear() - 0.07f},
                    {r.halfWide + 0.02f, r.yBottom + 0.18f, s.Rear() + 0.22f}, PLASTIC);
        // This plate is mounted on the bumper, which reaches 7 cm past the nose, so the same 7 cm
        // appears here before the lift.
        const float zp = s.Front() + 0.07f + LAMP_LIFT;
        b.Polygon({{-0.26f, f.yBottom - 0.01f, zp},
                   {0.26f, f.yBottom - 0.01f, zp},
                   {0.26f, f.yBottom + 0.12f, zp},
                   {-0.26f, f.yBottom + 0.12f, zp}},
                  PLATE, Vector3::forward());
    }
    // The grille between the head lamps, the plate between the tail lamps.
    const float gx = std::min(s.head.xInner - 0.04f, 0.55f);
    // Half the lamps' lift puts the grille in front of the paint but behind the lamps, so the
    // three surfaces never share a plane.
    const float gz = s.Front() + LAMP_LIFT * 0.5f;
    // A bumper's top is 0.18 above the sill, so 0.2 starts the grille 2 cm clear of it.
    const float gLow = f.yBottom + (s.bumpers ? 0.2f : 0.05f);
    // Drops a grille that would be a sliver. The van passes: half width 0.51, from 0.6 up to the
    // lamps' top at 0.84.
    if (gx > 0.1f && s.head.yHigh > gLow + 0.06f)
        b.Polygon({{-gx, gLow, gz}, {gx, gLow, gz}, {gx, s.head.yHigh, gz}, {-gx, s.head.yHigh, gz}}, PLASTIC,
                  Vector3::forward());
    const float rz = s.Rear() - LAMP_LIFT * 0.5f;
    const float rLow = r.yBottom + (s.bumpers ? 0.24f : 0.08f);
    b.Polygon({{-0.26f, rLow, rz}, {0.26f, rLow, rz}, {0.26f, rLow + 0.13f, rz}, {-0.26f, rLow + 0.13f, rz}}, PLATE,
              Vector3::back());
    // Dark arches behind the wheels, and an underbody so that the road does not show through.
    float narrowest = f.halfWide;
    // The underbody takes the narrowest width and the highest sill of all stations, so that it
    // stays inside the flanks and still overlaps the shell's bottom. For the van that is a half
    // width of 0.837 and a top at 0.43.
    float highestSill = 0.0f;
    for (const BodyStation& st : s.stations) {
        narrowest = std::min(narrowest, st.halfWide);
        highestSill = std::max(highestSill, st.yBottom);
    }
    for (const Vector3& w : s.wheels) {
        const float side = w.x < 0.0f ? -1.0f : 1.0f;
        // The flank's width is read at the wheel's own z, because the body tapers towards its
        // ends; the 4 mm keeps the arch off the painted surface.
        Arch(b, w, s.wheelRadius + 0.07f, side * (s.At(w.z).halfWide + 0.004f), side);
    }
    b.BoxMinMax({-narrowest * 0.9f, s.wheelRadius * 0.45f, s.Rear() + 0.25f},
                {narrowest * 0.9f, highestSill + 0.03f, s.Front() - 0.25f}, Shade(PLASTIC, 0.6f));
}

void Mirrors(MeshBuilder& b, const Cabin& c) {
    const float z = c.zFrontBase - 0.18f;
    for (float side : {-1.0f, 1.0f})
        b.Box(Vector3(side * (c.halfBase + 0.09f), c.yBelt + 0.1f, z), Vector3(0.16f, 0.11f, 0.14f), PLASTIC);
}

// Rim sets the garage offers: the vehicle's own, black, gold and white, each with its spoke look.
struct RimStyle {
    Color color;
    int gapEvery;  // every n-th of the 16 sectors is a dark gap between spokes
};

// Index 0 and any unknown index fall to the default, the vehicle's own rim. The gap count must not
// be 0, as Wheel uses it as a divisor.
RimStyle RimOf(const VehicleShape& s, int rim) {
    switch (rim) {
        case 1:
            return {{0.12f, 0.12f, 0.13f}, 4};
        case 2:
            return {{0.86f, 0.66f, 0.22f}, 2};
        case 3:
            return {{0.94f, 0.94f, 0.95f}, 3};
        default:
            return {s.rimColor, 2};
    }
}

// Builds the wheel as 16 equal sectors around the x axis, with both faces modelled alike so that
// one mesh serves the left and the right side.
void Wheel(MeshBuilder& b, const VehicleShape& s, int rimIndex) {
    const RimStyle style = RimOf(s, rimIndex);
    constexpr int SIDES = 16;
    const float r = s.wheelRadius, hw = s.wheelWidth * 0.5f;
    // The chamfer and the recess are capped by a share of the half width, so a very narrow wheel
    // cannot turn inside out. The van's half width of 0.12 allows 0.036 and 0.048, so both stay at
    // 0.03.
    const float chamfer = std::min(0.03f, hw * 0.3f);
    const float rim = r * 0.64f;
    const float recess = std::min(0.03f, hw * 0.4f);
    auto at = [](float x, float radius, int i) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(SIDES);
        return Vector3(x, std::cos(a) * radius, std::sin(a) * radius);
    };
    for (int i = 0; i < SIDES; ++i) {
        const int n = i + 1;
        // The sum of the sector's two edge directions points through its middle. It is not of unit
        // length and serves only as a facing hint; the rim's lip, which looks at the axle, uses
        // its negative.
        const Vector3 out = at(0.0f, 1.0f, i) + at(0.0f, 1.0f, n);
        b.Polygon({at(-hw + chamfer, r, i), at(hw - chamfer, r, i), at(hw - chamfer, r, n), at(-hw + chamfer, r, n)},
                  RUBBER, out);
        for (float side : {-1.0f, 1.0f}) {
            const float xs = side * hw, xc = side * (hw - chamfer), xr = side * (hw - recess);
            b.Polygon({at(xc, r, i), at(xs, r - chamfer, i), at(xs, r - chamfer, n), at(xc, r, n)}, RUBBER,
                      out + Vector3(side, 0.0f, 0.0f));
            b.Polygon({at(xs, r - chamfer, i), at(xs, rim, i), at(xs, rim, n), at(xs, r - chamfer, n)},
                      Shade(RUBBER, 1.6f), Vector3(side, 0.0f, 0.0f));
            // The rim's lip, then spokes and gaps in turn: a wheel that turns shows it.
            b.Polygon({at(xs, rim, i), at(xr, rim, i), at(xr, rim, n), at(xs, rim, n)}, Shade(style.color, 0.7f), -out);
            // Sector 0 is a gap in every style. With 4 the gaps fall on sectors 0, 4, 8 and 12,
            // with 2 on every other sector.
            const Color spoke = i % style.gapEvery == 0 ? Shade(style.color, 0.3f) : style.color;
            b.Triangle(Vector3(xr, 0.0f, 0.0f), at(xr, rim, i), at(xr, rim, n), spoke, Vector3(side, 0.0f, 0.0f));
        }
    }
}

// Adds up the cross products of a triangle fan, so one thin or flat corner does not spoil the
// direction, then flips the sum towards the hint. Callers may therefore list corners in either
// winding.
Vector3 PolygonNormal(const std::vector<Vector3>& p, const Vector3& outward) {
    Vector3 n;
    for (size_t i = 1; i + 1 < p.size(); ++i) n += Vector3::Cross(p[i] - p[0], p[i + 1] - p[0]);
    if (Vector3::Dot(n, outward) < 0.0f) n = -n;
    return n.normalized();
}

struct Entry {
    std::function<VehicleShape()> make;
};

// A static inside a function is created on first use, so vehicles can register from static
// initialisers in other files whatever order those run in.
std::map<std::string, Entry>& Registry() {
    static std::map<std::string, Entry> registry;
    return registry;
}

// Kept beside the map because the map sorts by name and would lose the registration order.
std::vector<std::string>& Names() {
    static std::vector<std::string> names;
    return names;
}

// The values index the PIECES names in RegisterVehicle, which casts the loop counter to this type;
// keep both in the same order.
enum class Piece : int32_t { Body = 0, Trim = 1, Lights = 2, Wheel = 3 };

std::unique_ptr<engine::Object> BuildPiece(const std::string& name, const VehicleShape& s, Piece piece, int rim) {
    Parts p;
    const std::string art = "vehicle/" + name + "/";
    if (piece == Piece::Wheel) {
        Wheel(p.body, s, rim);
        // Rim 0 has no suffix: it gives "wheel", while rim 2 gives "wheel_2". These names must
        // match the ones registered.
        return p.body.Build(art + (rim ? "wheel_" + std::to_string(rim) : std::string("wheel")));
    }
    LowerBody(p.body, s);
    for (const Cabin& c : s.cabins) {
        CabinShell(p.body, c);
        CabinGlass(p.trim, c);
    }
    if (!s.cabins.empty()) Mirrors(p.trim, s.cabins.front());
    Lamps(p.lights, s);
    Trim(p, s);
    // The extras run last and may add to any of the three meshes, which is why all are filled even
    // though one is returned.
    if (s.extras) s.extras(p, s);
    switch (piece) {
        case Piece::Body:
            return p.body.Build(art + "body");
        case Piece::Trim:
            return p.trim.Build(art + "trim");
        default:
            return p.lights.Build(art + "lights");
    }
}

}  // namespace

BodyStation VehicleShape::At(float z) const {
    if (stations.empty()) return {};
    if (z <= stations.front().z) return stations.front();
    for (size_t i = 0; i + 1 < stations.size(); ++i) {
        const BodyStation &a = stations[i], &b = stations[i + 1];
        if (z > b.z) continue;
        // Two stations at the same z would divide by zero; the first of them is used instead.
        const float t = b.z > a.z ? (z - a.z) / (b.z - a.z) : 0.0f;
        auto mix = [t](float u, float v) { return u + (v - u) * t; };
        return {z,
                mix(a.yBottom, b.yBottom),
                mix(a.yTop, b.yTop),
                mix(a.halfWide, b.halfWide),
                mix(a.halfShoulder, b.halfShoulder),
                mix(a.bevel, b.bevel)};
    }
    return stations.back();
}

void InsetPanel(MeshBuilder& b, const std::vector<Vector3>& points, const Vector3& outward, float inset, float lift,
                const Color& color) {
    const size_t n = points.size();
    if (n < 3) return;
    const Vector3 normal = PolygonNormal(points, outward);
    // A polygon without area has no usable normal, so nothing is drawn.
    if (normal.sqrMagnitude() < 0.5f) return;
    Vector3 centre;
    for (const Vector3& p : points) centre += p;
    centre = centre * (1.0f / static_cast<float>(n));
    std::vector<Vector3> inner;
    inner.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector3& prev = points[(i + n - 1) % n];
        const Vector3& cur = points[i];
        const Vector3& next = points[(i + 1) % n];
        // Inward normals of the two edges at this corner, in the panel's plane.
        auto inwardOf = [&](const Vector3& a, const Vector3& c) {
            // The cross product lies in the panel and at right angles to the edge. Turning it
            // towards the centre makes it point inwards for either winding, which relies on the
            // panel being convex.
            Vector3 d = Vector3::Cross(normal, (c - a).normalized());
            if (Vector3::Dot(d, centre - a) < 0.0f) d = -d;
            return d;
        };
        const Vector3 n1 = inwardOf(prev, cur), n2 = inwardOf(cur, next);
        // Moving along n1 + n2 by inset / k shifts the corner by exactly `inset` from both edges,
        // since n1 · (n1 + n2) equals k. At a right angle k is 1 and the corner moves `inset`
        // along each normal.
        const float k = 1.0f + Vector3::Dot(n1, n2);
        if (k < 0.02f) return;  // a corner too sharp to inset at all
        inner.push_back(cur + (n1 + n2) * (inset / k) + normal * lift);
    }
    // A panel too small for its frame turns inside out: leave it bare.
    if (Vector3::Dot(PolygonNormal(inner, normal), normal) < 0.5f) return;
    // The normal alone misses a panel that flips in both directions, which amounts to a half turn.
    // A 0.1 m square with an inset of 0.07 would become -0.04 each way with the same normal, but
    // its edges run backwards. Edges shorter than 1 cm are refused too.
    for (size_t i = 0; i < n; ++i) {
        const Vector3 edge = inner[(i + 1) % n] - inner[i];
        const Vector3 original = points[(i + 1) % n] - points[i];
        if (Vector3::Dot(edge, original) <= 0.0f || edge.sqrMagnitude() < 1e-4f) return;
    }
    b.Polygon(inner, color, normal);
}

// The struts reach from y - 0.23 to y - 0.01 and so end inside the wing, whose underside is at y -
// 0.025. They go to their own builder so that they can stay unpainted.
void RearWing(MeshBuilder& wing, MeshBuilder& struts, float z, float y, float halfSpan, float chord,
              const Color& strutColor) {
    wing.Box(Vector3(0.0f, y, z), Vector3(halfSpan * 2.0f, 0.05f, chord), PAINT_BASE);
    for (float side : {-1.0f, 1.0f}) {
        wing.Box(Vector3(side * halfSpan, y + 0.02f, z), Vector3(0.03f, 0.16f, chord * 1.1f), PAINT_BASE);
        struts.Box(Vector3(side * halfSpan * 0.6f, y - 0.12f, z + chord * 0.1f), Vector3(0.05f, 0.22f, 0.12f),
                   strutColor);
    }
}

// Call this after the stations, wheelRadius and wheelWidth are set, as it reads all three at once.
// The van's axle at 1.6 finds a flank of 0.9775, so the wheel centres are at x = ±0.8695.
void AddAxle(VehicleShape& s, float z, float inset) {
    const float x = s.At(z).halfWide + 0.012f - s.wheelWidth * 0.5f - inset;
    s.wheels.emplace_back(-x, s.wheelRadius, z);
    s.wheels.emplace_back(x, s.wheelRadius, z);
}

void RegisterVehicle(const std::string& name, std::function<VehicleShape()> make) {
    // A repeated name keeps the first maker in the map and is listed once.
    if (Registry().emplace(name, Entry{make}).second) Names().push_back(name);
    static constexpr const char* PIECES[] = {"body", "trim", "lights", "wheel"};
    for (int i = 0; i < 4; ++i) {
        const auto piece = static_cast<Piece>(i);
        // The callback holds its own copies of the name and the maker, because it can run after
        // this function has returned.
        engine::ArtRegistrar(("vehicle/" + name + "/" + PIECES[i]).c_str(),
                             [name, make, piece]() { return BuildPiece(name, make(), piece, 0); });
    }
    // Starts at 1 because rim 0 is already registered above as "wheel"; with RIM_SETS at 4 this
    // adds wheel_1 to wheel_3.
    for (int rim = 1; rim < RIM_SETS; ++rim)
        engine::ArtRegistrar(("vehicle/" + name + "/wheel_" + std::to_string(rim)).c_str(),
                             [name, make, rim]() { return BuildPiece(name, make(), Piece::Wheel, rim); });
}

const std::vector<std::string>& VehicleNames() { return Names(); }

// Runs the maker on each call. The empty shape for an unknown name has no stations, so check for
// that before calling Rear() or Front() on it.
VehicleShape ShapeOf(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? VehicleShape{} : it->second.make();
}

}  // namespace content::vehicles
