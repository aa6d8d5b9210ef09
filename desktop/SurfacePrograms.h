#pragma once

#include <cstdint>
#include <string>

#include <epoxy/gl.h>

#include "desktop/ShaderProgram.h"
#include "desktop/ShadingLevel.h"

namespace desktop {

// The scene's surface programs, one per combination of variant bits, built when first needed.
// Each linked program costs the software rasteriser about a megabyte before it has drawn a
// pixel, and most combinations never meet a material: a quality level builds the few that its
// plain and glossy surfaces take, and drops those that its specular stages no longer use; any
// other (textured, alpha-tested) is built the first time a material asks for it.
class SurfacePrograms {
public:
    static constexpr uint8_t LIT = 1;
    static constexpr uint8_t SPECULAR = 2;  // per pixel
    static constexpr uint8_t CUTOUT = 4;
    static constexpr uint8_t TEXTURED = 8;
    static constexpr uint8_t VERTEX_SPECULAR = 16;
    static constexpr int COUNT = 32;

    struct Uniforms {
        GLint viewProj, model, normalMatrix, mainTexST, mainTex, color, specular, cutoff, opaque, cameraPos,
            cameraForward, lightDir, lightColor, ambientSky, ambientEquator, ambientGround, fogMode, fogParams,
            fogColor;
    };

    static bool Valid(uint8_t v);
    // The bits of a lit surface's specular light at this stage.
    static uint8_t SpecularBits(ShadingLevel::Stage stage);

    // Drops the programs this level's specular stages do not use, then builds the untextured
    // ones its plain, glossy and unlit surfaces draw with. False with the compiler's log.
    bool Prepare(const ShadingLevel& level, std::string& error);
    // Builds the program now if it is not yet; a program that does not build is logged once and
    // reported false from then on.
    bool Ensure(uint8_t v);
    bool built(uint8_t v) const { return _programs[v].id() != 0; }
    void Use(uint8_t v) const { _programs[v].Use(); }
    const Uniforms& uniforms(uint8_t v) const { return _uniforms[v]; }
    int builtCount() const;

    // Framebuffer kinds (bits) the warm-up has drawn the program into.
    int warmedKinds(uint8_t v) const { return _warmed[v]; }
    void MarkWarmed(uint8_t v, int kinds) { _warmed[v] |= kinds; }

private:
    bool Build(uint8_t v, std::string& error);
    void Drop(uint8_t v);

    ShaderProgram _programs[COUNT];
    Uniforms _uniforms[COUNT]{};
    int _warmed[COUNT]{};
    bool _failed[COUNT]{};
};

}  // namespace desktop
