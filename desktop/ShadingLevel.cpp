/*
 * Maps a quality level and the kind of rasteriser to renderer settings, starting from the struct's
 * defaults.
 */
#include "desktop/ShadingLevel.h"

namespace desktop {

ShadingLevel ShadingLevel::For(int level, bool software) {
    ShadingLevel s;
    s.blobShadows = level > 0;
    s.clouds = level >= 3;
    s.glossySpecular = level >= 2 ? Stage::PIXEL : Stage::VERTEX;
    // Levels 2 and 3 in software match neither branch and keep the default, VERTEX.
    if (level <= 1)
        s.plainSpecular = Stage::OFF;
    else if (level >= 4 || !software)
        s.plainSpecular = Stage::PIXEL;
    if (software && level == 0) s.renderScale = 0.5f;
    s.msaaSamples = level >= 5 ? 4 : (level == 4 ? 2 : 0);
    s.anisotropic = !software && level >= 3;
    return s;
}

}  // namespace desktop
