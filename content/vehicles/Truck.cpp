// vehicle/truck: a box lorry, 7.2 m long, 3.35 m tall: a tall cab over the front axle, a white
// cargo box with a coloured band over two rear axles. The paint is the cab's.

#include "content/vehicles/VehicleKit.h"

namespace content::vehicles {

namespace truck {

constexpr Color CARGO(0.9f, 0.9f, 0.88f);
constexpr Color BAND(0.2f, 0.36f, 0.62f);

VehicleShape Truck() {
    VehicleShape s;
    s.stations = {
        {-3.6f, 0.55f, 1.1f, 1.1f, 1.08f, 0.04f}, {1.3f, 0.55f, 1.1f, 1.1f, 1.08f, 0.04f},
        {1.4f, 0.55f, 2.0f, 1.15f, 1.13f, 0.06f}, {3.3f, 0.55f, 2.0f, 1.15f, 1.13f, 0.06f},
        {3.6f, 0.6f, 1.9f, 1.12f, 1.08f, 0.1f},
    };
    Cabin c;
    c.yBelt = 1.98f;
    c.yRoof = 3.05f;
    c.zRearBase = 1.45f;
    c.zRearRoof = 1.45f;
    c.zFrontBase = 3.45f;
    c.zFrontRoof = 3.15f;
    c.halfBase = 1.1f;
    c.halfRoof = 1.05f;
    c.bevel = 0.1f;
    c.sideWindows = {{2.25f, 3.5f}};
    c.rearWindow = false;
    s.cabins = {c};
    s.wheelRadius = 0.48f;
    s.wheelWidth = 0.38f;
    s.rimColor = {0.62f, 0.62f, 0.6f};
    AddAxle(s, -3.0f);
    AddAxle(s, -1.9f);
    AddAxle(s, 2.7f);
    s.head = {0.6f, 0.95f, 0.8f, 1.0f};
    s.tail = {0.7f, 1.0f, 0.7f, 0.9f};
    s.extras = [](Parts& p, const VehicleShape& v) {
        MeshBuilder& t = p.trim;
        t.CappedBox(Vector3(0.0f, 2.24f, -1.14f), Vector3(2.36f, 2.24f, 4.88f), CARGO, Shade(CARGO, 0.9f));
        for (float side : {-1.0f, 1.0f}) t.Box(Vector3(side * 1.185f, 2.3f, -1.14f), Vector3(0.01f, 0.5f, 4.6f), BAND);
        // Rear doors: a centre seam and two bars.
        const float zr = -3.58f - 0.005f;
        t.Polygon({{-0.02f, 1.2f, zr}, {0.02f, 1.2f, zr}, {0.02f, 3.3f, zr}, {-0.02f, 3.3f, zr}}, PLASTIC,
                  Vector3::back());
        for (float x : {-0.5f, 0.5f}) t.Box(Vector3(x, 2.25f, zr - 0.02f), Vector3(0.05f, 2.0f, 0.04f), CHROME);
        // A big grille between the head lamps and a sun visor over the windshield.
        const float zf = v.Front() + 0.004f;
        t.Polygon({{-0.56f, 1.08f, zf}, {0.56f, 1.08f, zf}, {0.56f, 1.75f, zf}, {-0.56f, 1.75f, zf}}, PLASTIC,
                  Vector3::forward());
        p.body.Box(Vector3(0.0f, 3.0f, 3.2f), Vector3(2.1f, 0.06f, 0.35f), PAINT_BASE);
        // The roof fairing that lifts the wind over the cargo box.
        p.body.Polygon({{-0.95f, 3.04f, 1.5f}, {0.95f, 3.04f, 1.5f}, {0.95f, 3.37f, 1.5f}, {-0.95f, 3.37f, 1.5f}},
                       Shade(PAINT_BASE, 0.9f), Vector3::back());
        p.body.Polygon({{-0.95f, 3.37f, 1.5f}, {0.95f, 3.37f, 1.5f}, {0.95f, 3.04f, 2.7f}, {-0.95f, 3.04f, 2.7f}},
                       PAINT_BASE, Vector3(0.0f, 1.0f, 0.3f));
        for (float side : {-1.0f, 1.0f})
            p.body.Triangle({side * 0.95f, 3.04f, 1.5f}, {side * 0.95f, 3.37f, 1.5f}, {side * 0.95f, 3.04f, 2.7f},
                            Shade(PAINT_BASE, 0.94f), Vector3(side, 0.0f, 0.0f));
    };
    return s;
}

const bool REGISTERED = (RegisterVehicle("truck", Truck), true);

}  // namespace truck

}  // namespace content::vehicles
