#pragma once

namespace desktop {

// GLSL sources of the scene renderer's programs, without their #version line (ShaderProgram
// puts it in front, with any defines).
struct SceneShaders {
    static const char* const SURFACE_VERTEX;
    // Variants by define: TR_LIT, TR_SPECULAR, TR_CUTOUT (alpha testing: a program of its own,
    // because `discard` anywhere in a shader stops software rasterisers from rejecting hidden
    // fragments before shading them).
    static const char* const SURFACE_FRAGMENT;
    static const char* const SKY_VERTEX;
    static const char* const SKY_FRAGMENT;
    static const char* const BLOB_VERTEX;
    static const char* const BLOB_FRAGMENT;
};

}  // namespace desktop
