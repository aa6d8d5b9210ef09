// The garage's stage: a dark turntable the previews stand on, with a lit rim.
#include <memory>

#include "content/MeshBuilder.h"
#include "engine/content/ArtRegistry.h"

namespace content {

TR_REGISTER_ART(GarageFloor, "garage/floor") {
    MeshBuilder b;
    b.Prism({0.0f, -0.5f, 0.0f}, 30.0f, 30.0f, 0.48f, 48, Color(0.09f, 0.1f, 0.12f), 0.0f);
    b.Prism({0.0f, -0.06f, 0.0f}, 4.2f, 4.2f, 0.06f, 64, Color(0.55f, 0.6f, 0.68f), 0.0f);
    b.Prism({0.0f, -0.05f, 0.0f}, 4.0f, 4.0f, 0.06f, 64, Color(0.2f, 0.22f, 0.26f), 0.0f);
    return b.Build("garage/floor");
}

}  // namespace content
