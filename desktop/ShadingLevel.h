#pragma once

namespace desktop {

// What each quality level (0 fastest to 5 best) means to the scene renderer. On a software
// rasteriser every pixel costs CPU time, so the lower levels draw the scene at a lower resolution
// (the UI stays sharp) and keep specular light off the pixel stage; graphics hardware keeps the
// full picture and turns on multisampling at the top.
//
// | level | scale (software) | plain specular | glossy specular | shadows, clouds | multisampling |
// | 0     | 0.5              | off            | per vertex      | off             | 0             |
// | 1     | 0.75             | off            | per pixel       | on              | 0             |
// | 2, 3  | 1                | per vertex     | per pixel       | on              | 0             |
// | 4     | 1                | per pixel      | per pixel       | on              | 2             |
// | 5     | 1                | per pixel      | per pixel       | on              | 4             |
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
