// vehicle/supercar: a mid-engined wedge, 4.6 m and only 1.12 m tall, its cabin set forward, with
// side intakes and a tall rear wing.

#include "content/vehicles/VehicleKit.h"

namespace content::vehicles {

namespace supercar {

VehicleShape Supercar() {
    VehicleShape s;
    s.stations = {
        {-2.3f, 0.34f, 0.8f, 0.95f, 0.9f, 0.1f},   {-2.1f, 0.28f, 0.84f, 0.99f, 0.94f, 0.12f},
        {0.6f, 0.26f, 0.82f, 0.99f, 0.93f, 0.14f}, {1.9f, 0.22f, 0.58f, 0.96f, 0.87f, 0.14f},
        {2.3f, 0.22f, 0.46f, 0.88f, 0.78f, 0.1f},
    };
    Cabin c;
    c.yBelt = 0.81f;
    c.yRoof = 1.12f;
    c.zRearBase = -1.6f;
    c.zRearRoof = -0.7f;
    c.zFrontBase = 0.6f;
    c.zFrontRoof = -0.45f;
    c.halfBase = 0.84f;
    c.halfRoof = 0.64f;
    c.bevel = 0.05f;
    c.sideWindows = {{-1.25f, 0.5f}};
    s.cabins = {c};
    s.wheelRadius = 0.34f;
    s.wheelWidth = 0.3f;
    s.rimColor = {0.2f, 0.2f, 0.22f};
    AddAxle(s, -1.42f);
    AddAxle(s, 1.35f);
    s.head = {0.45f, 0.76f, 0.34f, 0.42f};
    s.tail = {0.4f, 0.85f, 0.62f, 0.72f};
    s.extras = [](Parts& p, const VehicleShape& v) {
        RearWing(p.body, p.trim, -2.05f, 1.12f, 0.85f, 0.35f, PLASTIC);
        // Intakes on the flanks ahead of the rear wheels.
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * (v.At(-0.6f).halfWide + 0.005f);
            p.trim.Polygon({{x, 0.42f, -0.95f}, {x, 0.42f, -0.2f}, {x, 0.7f, -0.35f}, {x, 0.7f, -0.95f}}, PLASTIC,
                           Vector3(side, 0.0f, 0.0f));
        }
        p.trim.BoxMinMax({-0.7f, 0.24f, v.Rear() - 0.04f}, {0.7f, 0.4f, v.Rear() + 0.1f}, PLASTIC);
    };
    return s;
}

const bool REGISTERED = (RegisterVehicle("supercar", Supercar), true);

}  // namespace supercar

}  // namespace content::vehicles
