// vehicle/sedan: the family saloon of the traffic, 4.7 m, three boxes: bonnet, cabin, boot.
// vehicle/taxi:  the same car with a lit roof sign and a chequered band along the doors.

#include "content/vehicles/VehicleKit.h"

namespace content::vehicles {

namespace sedan {

VehicleShape Sedan() {
    VehicleShape s;
    s.stations = {
        {-2.35f, 0.36f, 0.9f, 0.88f, 0.84f, 0.1f}, {-2.2f, 0.32f, 0.94f, 0.92f, 0.88f, 0.1f},
        {-1.3f, 0.32f, 0.95f, 0.92f, 0.88f, 0.1f}, {0.9f, 0.32f, 0.95f, 0.92f, 0.88f, 0.1f},
        {2.0f, 0.32f, 0.84f, 0.91f, 0.86f, 0.12f}, {2.35f, 0.35f, 0.74f, 0.86f, 0.8f, 0.12f},
    };
    Cabin c;
    c.yBelt = 0.94f;
    c.yRoof = 1.46f;
    c.zRearBase = -1.35f;
    c.zRearRoof = -0.8f;
    c.zFrontBase = 0.95f;
    c.zFrontRoof = 0.05f;
    c.halfBase = 0.84f;
    c.halfRoof = 0.7f;
    c.sideWindows = {{-1.3f, -0.08f}, {0.02f, 1.0f}};
    s.cabins = {c};
    s.wheelRadius = 0.32f;
    s.wheelWidth = 0.22f;
    AddAxle(s, -1.4f);
    AddAxle(s, 1.4f);
    s.head = {0.45f, 0.7f, 0.6f, 0.7f};
    s.tail = {0.5f, 0.8f, 0.72f, 0.84f};
    return s;
}

VehicleShape Taxi() {
    VehicleShape s = Sedan();
    s.extras = [](Parts& p, const VehicleShape& v) {
        p.trim.Box(Vector3(0.0f, 1.49f, -0.35f), Vector3(0.56f, 0.06f, 0.26f), PLASTIC);
        p.lights.Box(Vector3(0.0f, 1.6f, -0.35f), Vector3(0.5f, 0.16f, 0.2f), Color(1.0f, 0.82f, 0.25f));
        // Two rows of squares along each flank, black on the yellow paint.
        constexpr float SQUARE = 0.11f;
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * (v.At(0.0f).halfShoulder + 0.025f);
            for (int row = 0; row < 2; ++row)
                for (int i = 0; i < 20; ++i) {
                    if ((i + row) % 2) continue;
                    const float z0 = -1.2f + static_cast<float>(i) * SQUARE,
                                y0 = 0.66f + static_cast<float>(row) * SQUARE;
                    p.trim.Polygon(
                        {{x, y0, z0}, {x, y0, z0 + SQUARE}, {x, y0 + SQUARE, z0 + SQUARE}, {x, y0 + SQUARE, z0}},
                        PLASTIC, Vector3(side, 0.0f, 0.0f));
                }
        }
    };
    return s;
}

const bool REGISTERED = (RegisterVehicle("sedan", Sedan), RegisterVehicle("taxi", Taxi), true);

}  // namespace sedan

}  // namespace content::vehicles
