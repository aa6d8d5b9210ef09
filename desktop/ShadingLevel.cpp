#include "desktop/ShadingLevel.h"

namespace desktop {

ShadingLevel ShadingLevel::For(int level, bool software) {
    ShadingLevel s;
    s.blobShadows = s.clouds = level > 0;
    s.glossySpecular = level > 0 ? Stage::PIXEL : Stage::VERTEX;
    if (level <= 1)
        s.plainSpecular = Stage::OFF;
    else if (level >= 4 || !software)
        s.plainSpecular = Stage::PIXEL;
    if (software) s.renderScale = level == 0 ? 0.5f : (level == 1 ? 0.75f : 1.0f);
    s.msaaSamples = level >= 5 ? 4 : (level == 4 ? 2 : 0);
    s.anisotropic = !software && level >= 3;
    return s;
}

}  // namespace desktop
