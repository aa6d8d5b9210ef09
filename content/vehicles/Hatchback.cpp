// vehicle/hatchback: a short city car, 4.1 m, with a tall tail cut off almost upright and a small
// roof spoiler over the hatch.

#include "content/vehicles/VehicleKit.h"

namespace content::vehicles {

namespace hatchback {

VehicleShape Hatchback() {
    VehicleShape s;
    s.stations = {
        {-2.05f, 0.34f, 0.96f, 0.85f, 0.81f, 0.1f}, {-1.9f, 0.3f, 0.99f, 0.9f, 0.86f, 0.1f},
        {0.72f, 0.3f, 0.97f, 0.9f, 0.86f, 0.1f},    {1.75f, 0.31f, 0.83f, 0.89f, 0.84f, 0.12f},
        {2.05f, 0.35f, 0.72f, 0.84f, 0.78f, 0.12f},
    };
    Cabin c;
    c.yBelt = 0.96f;
    c.yRoof = 1.46f;
    c.zRearBase = -1.97f;
    c.zRearRoof = -1.72f;
    c.zFrontBase = 0.78f;
    c.zFrontRoof = -0.18f;
    c.halfBase = 0.82f;
    c.halfRoof = 0.68f;
    c.sideWindows = {{-1.75f, -0.38f}, {-0.3f, 0.9f}};
    s.cabins = {c};
    s.wheelRadius = 0.31f;
    s.wheelWidth = 0.21f;
    AddAxle(s, -1.3f);
    AddAxle(s, 1.28f);
    s.head = {0.42f, 0.68f, 0.54f, 0.65f};
    s.tail = {0.52f, 0.78f, 0.72f, 0.88f};
    s.extras = [](Parts& p, const VehicleShape&) {
        p.body.Box(Vector3(0.0f, 1.47f, -1.7f), Vector3(1.2f, 0.05f, 0.28f), PAINT_BASE);
    };
    return s;
}

const bool REGISTERED = (RegisterVehicle("hatchback", Hatchback), true);

}  // namespace hatchback

}  // namespace content::vehicles
