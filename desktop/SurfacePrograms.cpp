/*
 * Builds variants of one surface shader, where the bits of the variant number become #define
 * lines. Prepare fits the set of programs to a shading level, and Ensure adds a single one on
 * demand. Both go through Build, which fills the program and its uniform locations under the same
 * index, so the locations hold only while built(v) is true.
 */
#include "desktop/SurfacePrograms.h"

#include "desktop/SceneShaders.h"
#include "engine/core/Log.h"

namespace desktop {

bool SurfacePrograms::Valid(uint8_t v) {
    if (v >= COUNT) return false;
    const uint8_t specular = v & (SPECULAR | VERTEX_SPECULAR);
    // A specular bit needs LIT, and the two specular bits exclude each other: 3 (LIT and SPECULAR)
    // and 17 (LIT and VERTEX_SPECULAR) pass, 2 and 19 do not.
    return (specular == 0 || (v & LIT)) && specular != (SPECULAR | VERTEX_SPECULAR);
}

uint8_t SurfacePrograms::SpecularBits(ShadingLevel::Stage stage) {
    switch (stage) {
        case ShadingLevel::Stage::PIXEL:
            return SPECULAR;
        case ShadingLevel::Stage::VERTEX:
            return VERTEX_SPECULAR;
        case ShadingLevel::Stage::OFF:
            break;
    }
    return 0;
}

bool SurfacePrograms::Prepare(const ShadingLevel& level, std::string& error) {
    const uint8_t plain = SpecularBits(level.plainSpecular), glossy = SpecularBits(level.glossySpecular);
    // Variants without a specular bit stay at every level. With plain OFF and glossy VERTEX,
    // variant 3 goes and 17 stays.
    for (uint8_t v = 0; v < COUNT; ++v) {
        const uint8_t specular = v & (SPECULAR | VERTEX_SPECULAR);
        if (specular != 0 && specular != plain && specular != glossy) Drop(v);
    }
    // Unlit, plain and glossy; lit without specular light also where a stage is off (a material
    // whose gloss is too faint to show waits for its first sight).
    const uint8_t wanted[3] = {0, static_cast<uint8_t>(LIT | plain), static_cast<uint8_t>(LIT | glossy)};
    // Equal stages give the same number twice, as in 0, 3, 3 when both are PIXEL; the built() test
    // skips the second.
    for (uint8_t v : wanted)
        if (!built(v) && !Build(v, error)) return false;
    return true;
}

bool SurfacePrograms::Ensure(uint8_t v) {
    if (built(v)) return true;
    if (!Valid(v) || _failed[v]) return false;
    std::string error;
    if (Build(v, error)) return true;
    // Remembered so that later calls neither compile nor log it again.
    _failed[v] = true;
    engine::Log::Error("A surface program does not build; its surfaces are not drawn: " + error);
    return false;
}

bool SurfacePrograms::Build(uint8_t v, std::string& error) {
    std::string defines;
    if (v & LIT) defines += "#define TR_LIT 1\n";
    if (v & SPECULAR) defines += "#define TR_SPECULAR 1\n";
    if (v & VERTEX_SPECULAR) defines += "#define TR_VERTEX_SPECULAR 1\n";
    if (v & TEXTURED) defines += "#define TR_TEXTURED 1\n";
    if (v & CUTOUT) defines += "#define TR_CUTOUT 1\n";
    ShaderProgram& s = _programs[v];
    if (!s.Build("surface", SceneShaders::SURFACE_VERTEX, SceneShaders::SURFACE_FRAGMENT, error, defines.c_str()))
        return false;
    _uniforms[v] = {s.Uniform("uViewProj"),      s.Uniform("uModel"),         s.Uniform("uNormalMatrix"),
                    s.Uniform("uMainTexST"),     s.Uniform("uMainTex"),       s.Uniform("uColor"),
                    s.Uniform("uSpecular"),      s.Uniform("uCutoff"),        s.Uniform("uOpaque"),
                    s.Uniform("uCameraPos"),     s.Uniform("uCameraForward"), s.Uniform("uLightDir"),
                    s.Uniform("uLightColor"),    s.Uniform("uAmbientSky"),    s.Uniform("uAmbientEquator"),
                    s.Uniform("uAmbientGround"), s.Uniform("uFogMode"),       s.Uniform("uFogParams"),
                    s.Uniform("uFogColor")};
    // glUniform1i writes to the program in use, so this one is bound first, and it stays bound on
    // return. The sampler keeps texture unit 0 until the program is linked again.
    s.Use();
    glUniform1i(_uniforms[v].mainTex, 0);
    // A newly linked program has not been drawn with, whatever its predecessor had done.
    _warmed[v] = 0;
    return true;
}

void SurfacePrograms::Drop(uint8_t v) {
    _programs[v].Destroy();
    _warmed[v] = 0;
}

int SurfacePrograms::builtCount() const {
    int n = 0;
    for (uint8_t v = 0; v < COUNT; ++v) n += built(v) ? 1 : 0;
    return n;
}

}  // namespace desktop
