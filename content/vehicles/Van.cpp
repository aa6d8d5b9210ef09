// vehicle/van: a panel van, 5 m long and 2.3 m tall, glazed only at the cab and in the back doors.

#include "content/vehicles/VehicleKit.h"

namespace content::vehicles {

namespace van {

VehicleShape Van() {
    VehicleShape s;
    s.stations = {
        {-2.5f, 0.4f, 1.05f, 0.95f, 0.93f, 0.06f}, {-2.4f, 0.38f, 1.08f, 0.98f, 0.96f, 0.06f},
        {1.4f, 0.38f, 1.08f, 0.98f, 0.96f, 0.06f}, {2.2f, 0.38f, 1.0f, 0.97f, 0.94f, 0.1f},
        {2.5f, 0.4f, 0.92f, 0.93f, 0.88f, 0.1f},
    };
    Cabin c;
    c.yBelt = 1.06f;
    c.yRoof = 2.3f;
    c.zRearBase = -2.45f;
    c.zRearRoof = -2.4f;
    c.zFrontBase = 1.45f;
    c.zFrontRoof = 0.55f;
    c.halfBase = 0.96f;
    c.halfRoof = 0.9f;
    c.bevel = 0.08f;
    c.sideWindows = {{0.15f, 1.5f}};
    s.cabins = {c};
    s.wheelRadius = 0.36f;
    s.wheelWidth = 0.24f;
    AddAxle(s, -1.75f);
    AddAxle(s, 1.6f);
    s.head = {0.55f, 0.82f, 0.72f, 0.84f};
    s.tail = {0.74f, 0.9f, 0.55f, 1.0f};
    s.extras = [](Parts& p, const VehicleShape& v) {
        // The seam of the sliding door, and the split between the rear doors.
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * (v.At(0.0f).halfShoulder + 0.005f);
            p.trim.Polygon({{x, 0.5f, -0.1f}, {x, 0.5f, -0.07f}, {x, 2.1f, -0.07f}, {x, 2.1f, -0.1f}}, PLASTIC,
                           Vector3(side, 0.0f, 0.0f));
        }
        const float zr = v.Rear() - 0.004f;
        p.trim.Polygon({{-0.015f, 0.45f, zr}, {0.015f, 0.45f, zr}, {0.015f, 1.05f, zr}, {-0.015f, 1.05f, zr}}, PLASTIC,
                       Vector3::back());
    };
    return s;
}

const bool REGISTERED = (RegisterVehicle("van", Van), true);

}  // namespace van

}  // namespace content::vehicles
