// vehicle/muscle: a wide American muscle car, 4.75 m, boxy and long-nosed, with a bonnet scoop, a
// duck-tail spoiler and twin exhausts.

#include "content/vehicles/VehicleKit.h"

namespace content::vehicles {

namespace muscle_car {

// Fills in a shape description, with hull stations from tail to nose, one cabin, axles and lamps,
// then attaches a callback that adds the details once it is handed the mesh parts. A static
// initialiser at the end passes the function to the vehicle registry under its name.
VehicleShape Muscle() {
    VehicleShape s;
    s.stations = {
        {-2.375f, 0.36f, 0.92f, 0.94f, 0.92f, 0.06f}, {-2.2f, 0.32f, 0.95f, 0.975f, 0.95f, 0.06f},
        {0.8f, 0.32f, 0.95f, 0.975f, 0.95f, 0.06f},   {2.2f, 0.32f, 0.9f, 0.97f, 0.94f, 0.06f},
        {2.375f, 0.34f, 0.86f, 0.95f, 0.92f, 0.06f},
    };
    Cabin c;
    c.yBelt = 0.94f;
    c.yRoof = 1.36f;
    c.zRearBase = -1.55f;
    c.zRearRoof = -0.75f;
    c.zFrontBase = 0.65f;
    c.zFrontRoof = -0.2f;
    c.halfBase = 0.86f;
    c.halfRoof = 0.72f;
    c.bevel = 0.04f;
    c.sideWindows = {{-1.2f, -0.3f}, {-0.25f, 0.8f}};
    // The cabin is copied here, so its fields must be set before this line.
    s.cabins = {c};
    s.wheelRadius = 0.35f;
    s.wheelWidth = 0.28f;
    s.rimColor = {0.55f, 0.56f, 0.58f};
    AddAxle(s, -1.5f);
    AddAxle(s, 1.45f);
    s.head = {0.55f, 0.82f, 0.62f, 0.78f};
    s.tail = {0.35f, 0.85f, 0.72f, 0.84f};
    s.extras = [](Parts& p, const VehicleShape& v) {
        p.body.Box(Vector3(0.0f, 0.98f, 1.35f), Vector3(0.7f, 0.1f, 0.8f), PAINT_BASE);
        p.trim.Box(Vector3(0.0f, 1.02f, 1.74f), Vector3(0.5f, 0.06f, 0.02f), PLASTIC);
        // Spans z -2.38 to -2.18, so it ends 5 mm beyond the rearmost station at -2.375.
        p.body.Box(Vector3(0.0f, 0.975f, -2.28f), Vector3(1.7f, 0.06f, 0.2f), PAINT_BASE);
        // The pipes are placed from the shape's own rear, sticking out 0.12 m, so they follow a
        // change of length.
        for (float x : {-0.45f, 0.45f})
            p.trim.Tube(Vector3(x, 0.3f, v.Rear() + 0.1f), Vector3(x, 0.3f, v.Rear() - 0.12f), 0.05f, 0.05f, 8, CHROME);
    };
    return s;
}

const bool REGISTERED = (RegisterVehicle("muscle", Muscle), true);

}  // namespace muscle_car

}  // namespace content::vehicles
