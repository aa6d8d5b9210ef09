// vehicle/coupe: a two-door grand tourer, 4.5 m, with a long bonnet, a fastback roof running down
// to a short tail and a lip spoiler on the boot.

#include "content/vehicles/VehicleKit.h"

namespace content::vehicles {

namespace coupe {

VehicleShape Coupe() {
    VehicleShape s;
    s.stations = {
        {-2.25f, 0.36f, 0.88f, 0.88f, 0.84f, 0.12f}, {-2.05f, 0.3f, 0.92f, 0.93f, 0.89f, 0.12f},
        {0.6f, 0.3f, 0.9f, 0.93f, 0.89f, 0.1f},      {1.9f, 0.3f, 0.74f, 0.92f, 0.87f, 0.14f},
        {2.25f, 0.33f, 0.62f, 0.86f, 0.8f, 0.12f},
    };
    Cabin c;
    c.yBelt = 0.89f;
    c.yRoof = 1.32f;
    c.zRearBase = -1.9f;
    c.zRearRoof = -0.85f;
    c.zFrontBase = 0.75f;
    c.zFrontRoof = -0.15f;
    c.halfBase = 0.84f;
    c.halfRoof = 0.66f;
    c.sideWindows = {{-1.55f, -0.55f}, {-0.45f, 0.9f}};
    s.cabins = {c};
    s.wheelRadius = 0.33f;
    s.wheelWidth = 0.24f;
    AddAxle(s, -1.42f);
    AddAxle(s, 1.38f);
    s.head = {0.5f, 0.7f, 0.5f, 0.58f};
    s.tail = {0.48f, 0.8f, 0.68f, 0.8f};
    s.extras = [](Parts& p, const VehicleShape&) {
        p.body.Box(Vector3(0.0f, 0.93f, -2.12f), Vector3(1.5f, 0.05f, 0.2f), PAINT_BASE);
    };
    return s;
}

const bool REGISTERED = (RegisterVehicle("coupe", Coupe), true);

}  // namespace coupe

}  // namespace content::vehicles
