// vehicle/bus: a city bus, 11 m long, 2.5 m wide, 3.1 m tall, with a row of tall windows, a door on
// the kerb side and the air conditioning on the roof.

#include "content/vehicles/VehicleKit.h"

namespace content::vehicles {

namespace bus {

VehicleShape Bus() {
    VehicleShape s;
    s.stations = {
        {-5.5f, 0.4f, 1.58f, 1.22f, 1.22f, 0.05f},
        {-5.4f, 0.38f, 1.6f, 1.25f, 1.24f, 0.05f},
        {5.4f, 0.38f, 1.6f, 1.25f, 1.24f, 0.05f},
        {5.5f, 0.4f, 1.58f, 1.22f, 1.22f, 0.05f},
    };
    Cabin c;
    c.yBelt = 1.58f;
    c.yRoof = 3.1f;
    c.zRearBase = -5.45f;
    c.zRearRoof = -5.4f;
    c.zFrontBase = 5.48f;
    c.zFrontRoof = 5.3f;
    c.halfBase = 1.23f;
    c.halfRoof = 1.2f;
    c.bevel = 0.12f;
    for (float z = -5.1f; z < 5.0f; z += 1.5f) c.sideWindows.emplace_back(z, z + 1.38f);
    s.cabins = {c};
    s.wheelRadius = 0.5f;
    s.wheelWidth = 0.32f;
    s.rimColor = {0.62f, 0.62f, 0.6f};
    AddAxle(s, -3.3f);
    AddAxle(s, 3.6f);
    s.head = {0.75f, 1.1f, 0.5f, 0.7f};
    s.tail = {0.85f, 1.15f, 0.6f, 1.2f};
    s.extras = [](Parts& p, const VehicleShape& v) {
        const float x = v.At(4.4f).halfWide + 0.006f;
        InsetPanel(p.trim, {{x, 0.45f, 3.9f}, {x, 0.45f, 4.95f}, {x, 1.56f, 4.95f}, {x, 1.56f, 3.9f}}, Vector3::right(),
                   0.04f, 0.0f, GLASS);
        p.trim.CappedBox(Vector3(0.0f, 3.22f, -1.5f), Vector3(1.6f, 0.24f, 2.8f), Color(0.72f, 0.73f, 0.74f),
                         Color(0.6f, 0.61f, 0.62f));
        // The destination board over the windshield.
        p.lights.Polygon({{-0.9f, 2.72f, 5.36f}, {0.9f, 2.72f, 5.36f}, {0.9f, 2.95f, 5.335f}, {-0.9f, 2.95f, 5.335f}},
                         Color(1.0f, 0.62f, 0.1f), Vector3::forward());
    };
    return s;
}

const bool REGISTERED = (RegisterVehicle("bus", Bus), true);

}  // namespace bus

}  // namespace content::vehicles
