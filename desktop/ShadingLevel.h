#pragma once

namespace desktop {

// What each quality level (0 fastest to 5 best) means to the scene renderer; each level costs at
// least as much as the one below it and looks at least as good. On a software rasteriser every
// pixel costs CPU time: the lowest level draws the scene at half the resolution (the UI stays
// sharp), and the levels above it take work off the pixel stage. A smaller picture pays only at
// half the resolution: drawing it up into the window costs about as much as a quarter of the
// scene, so at three quarters it was no cheaper than the whole picture.
//
// | level | scale (software) | plain specular | glossy specular | shadows | clouds | multisampling |
// | 0     | 0.5              | off            | per vertex      | off     | off    | 0             |
// | 1     | 1                | off            | per vertex      | on      | off    | 0             |
// | 2     | 1                | per vertex     | per pixel       | on      | off    | 0             |
// | 3     | 1                | per vertex     | per pixel       | on      | on     | 0             |
// | 4     | 1                | per pixel      | per pixel       | on      | on     | 2             |
// | 5     | 1                | per pixel      | per pixel       | on      | on     | 4             |
//
// Graphics hardware takes per-pixel specular from level 2 and the full resolution everywhere.
struct ShadingLevel {
    enum class Stage { OFF, VERTEX, PIXEL };
    Stage plainSpecular = Stage::VERTEX;  // lit surfaces without a gloss of their own
    Stage glossySpecular = Stage::PIXEL;  // materials with "_Glossiness": car paint, gold, the sea
    float renderScale = 1.0f;             // of the window's pixels, for the 3D scene
    int msaaSamples = 0;                  // of the 3D scene
    bool blobShadows = true;
    bool clouds = true;
    bool anisotropic = false;

    static ShadingLevel For(int level, bool software);
};

}  // namespace desktop
