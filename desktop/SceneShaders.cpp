#include "desktop/SceneShaders.h"

namespace desktop {

// Fog shared by every program: mode 0 off, 1 linear, 2 exponential, 3 exponential squared;
// params = (start, end, density). FogCoord turns depth along the view into linear fog before its
// clamp or density times depth; FogFactor gives 1 for clear, 0 for all fog. Surfaces take the
// factor per vertex: across a long road mesh it differs from the per-pixel curve by a little
// haze, and saves an exponential on every pixel.
#define TR_FOG_GLSL                                                                                    \
    "uniform int uFogMode;\n"                                                                          \
    "uniform vec3 uFogParams;\n"                                                                       \
    "uniform vec3 uFogColor;\n"                                                                        \
    "float FogCoord(float depth) {\n"                                                                  \
    "    if (uFogMode == 1) return (uFogParams.y - depth) / max(uFogParams.y - uFogParams.x, 1e-4);\n" \
    "    return uFogParams.z * depth;\n"                                                               \
    "}\n"                                                                                              \
    "float FogFactor(float c) {\n"                                                                     \
    "    float e = clamp(exp(-(uFogMode == 3 ? c * c : c)), 0.0, 1.0);\n"                              \
    "    return uFogMode == 0 ? 1.0 : (uFogMode == 1 ? clamp(c, 0.0, 1.0) : e);\n"                     \
    "}\n"

// Lighting and fog are worked out per vertex (exact on flat faces, where the normal is constant);
// per pixel only the texture, where there is one, and specular where it shows: per-pixel work is
// what a software rasteriser pays for, so each of these is a variant of its own rather than a
// branch. The vertex stage also folds colour, light and fog into one factor and one term, so
// that a pixel reads two interpolants (each costs the rasteriser setup per triangle and work per
// pixel) and takes one multiply-add: (albedo * light + shine) faded into the fog colour is
// albedo * (light * fog) + (shine * fog + fog colour * (1 - fog)). Without a texture or
// per-pixel specular light the sum is worked out per vertex too, and a pixel reads one colour:
// most of the road and the town are drawn so, and a software rasteriser spends about 6 % less
// on the scene's pixels. Variants: TR_LIT, TR_SPECULAR (per pixel, with TR_LIT), TR_VERTEX_SPECULAR (with
// TR_LIT), TR_TEXTURED, TR_CUTOUT.
#define TR_FOLDED_GLSL                                   \
    "#if !defined(TR_TEXTURED) && !defined(TR_SPECULAR)\n" \
    "#define TR_FOLDED 1\n"                               \
    "#endif\n"

const char* const SceneShaders::SURFACE_VERTEX = TR_FOLDED_GLSL TR_FOG_GLSL R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uMainTexST;
uniform vec4 uColor;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform float uSpecular;
#ifdef TR_TEXTURED
out vec2 vUV;
#endif
#ifdef TR_FOLDED
out vec4 vColor;
#else
out vec4 vFactor;  // rgb: colour * light * fog; a: the colour's alpha
out vec4 vTerm;    // rgb: what is added after the factor; a: the fog factor (per-pixel specular fades by it)
#endif
#ifdef TR_SPECULAR
out vec3 vNormal;
out vec3 vToCamera;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
#ifdef TR_TEXTURED
    vUV = aUV * uMainTexST.xy + uMainTexST.zw;
#endif
    vec4 color = aColor * uColor;
    vec3 toCamera = uCameraPos - world.xyz;
    float fog = FogFactor(FogCoord(dot(-toCamera, uCameraForward)));
    vec3 light = vec3(1.0);
    vec3 shine = vec3(0.0);
#ifdef TR_LIT
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec3 ambient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
    float diffuse = dot(n, uLightDir);
    light = ambient + uLightColor * max(diffuse, 0.0);
#ifdef TR_VERTEX_SPECULAR
    vec3 h = normalize(uLightDir + normalize(toCamera));
    shine = uLightColor * (uSpecular * (diffuse > 0.0 ? 1.0 : 0.0) * pow(max(dot(n, h), 0.0), 40.0));
#endif
#endif
#ifdef TR_SPECULAR
    vNormal = n;
    vToCamera = toCamera;
#endif
#ifdef TR_FOLDED
    vColor = vec4(color.rgb * light * fog + shine * fog + uFogColor * (1.0 - fog), color.a);
#else
    vFactor = vec4(color.rgb * light * fog, color.a);
    vTerm = vec4(shine * fog + uFogColor * (1.0 - fog), fog);
#endif
    gl_Position = uViewProj * world;
}
)";

const char* const SceneShaders::SURFACE_FRAGMENT = TR_FOLDED_GLSL R"(
#ifdef TR_TEXTURED
in vec2 vUV;
uniform sampler2D uMainTex;
#endif
#ifdef TR_FOLDED
in vec4 vColor;
#else
in vec4 vFactor;
in vec4 vTerm;
#endif
#ifdef TR_SPECULAR
in vec3 vNormal;
in vec3 vToCamera;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uSpecular;
#endif
uniform float uCutoff;
uniform float uOpaque;
out vec4 fragColor;
void main() {
#ifdef TR_TEXTURED
    vec4 texel = texture(uMainTex, vUV);
    float alpha = texel.a * vFactor.a;
    vec3 color = texel.rgb * vFactor.rgb + vTerm.rgb;
#elif defined(TR_FOLDED)
    float alpha = vColor.a;
    vec3 color = vColor.rgb;
#else
    float alpha = vFactor.a;
    vec3 color = vFactor.rgb + vTerm.rgb;
#endif
#ifdef TR_CUTOUT
    if (alpha < uCutoff) discard;
#endif
#ifdef TR_SPECULAR
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 h = normalize(uLightDir + normalize(vToCamera));
    float lit = dot(n, uLightDir) > 0.0 ? 1.0 : 0.0;
    color += uLightColor * (uSpecular * lit * pow(max(dot(n, h), 0.0), 40.0) * vTerm.a);
#endif
    // Opaque surfaces leave the picture opaque whatever their texture's alpha (uOpaque 1).
    fragColor = vec4(color, max(alpha, uOpaque));
}
)";

// A dome around the camera at the far plane, drawn where nothing else was: the gradient, the
// glow around the sun and the fog at the horizon per vertex, the clouds per pixel.
const char* const SceneShaders::SKY_VERTEX = TR_FOG_GLSL R"(
layout(location = 0) in vec3 aDirection;
uniform mat4 uViewProj;  // without the camera's translation
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uTint;
uniform float uRotation;
uniform float uClouds;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec3 vColor;
out vec3 vCloudColor;
out vec2 vCloudUV;
out float vCloudMask;
void main() {
    vec3 dir = normalize(aDirection);
    float y = dir.y;
    vec3 color = y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(y, 0.0, 1.0), 0.5))
                          : mix(uHorizon, uBottom, pow(clamp(-y, 0.0, 1.0), 0.4));
    float sun = max(dot(dir, uSunDir), 0.0);
    color += uSunColor * (pow(sun, 12.0) * 0.18 + pow(sun, 200.0) * 0.6);
    vec3 cloud = mix(uHorizon, vec3(1.0), 0.8);
    // Into the fog towards the horizon, so that the far end of the road melts into the sky.
    float clear = uFogMode != 0 ? smoothstep(0.0, 0.16, y) : 1.0;
    vColor = mix(uFogColor, color * uTint, clear);
    vCloudColor = mix(uFogColor, cloud * uTint, clear);
    // Clouds on a flat layer overhead, turned with the sky about the up axis.
    float c = cos(uRotation), s = sin(uRotation);
    vCloudUV = vec2(c * dir.x - s * dir.z, s * dir.x + c * dir.z) / (max(y, 0.0) + 0.08) * 0.09;
    vCloudMask = uClouds > 0.0 ? smoothstep(0.01, 0.25, y) * 0.75 : 0.0;
    gl_Position = (uViewProj * vec4(dir, 1.0)).xyww;
}
)";

const char* const SceneShaders::SKY_FRAGMENT = R"(
in vec3 vColor;
in vec3 vCloudColor;
in vec2 vCloudUV;
in float vCloudMask;
uniform sampler2D uCloudTex;
uniform float uClouds;
out vec4 fragColor;
void main() {
    // Where no cloud can show (below the horizon, or clouds off) the texture is not read at all;
    // the gradients are taken before the branch, where every pixel of a quad has them.
    vec2 dx = dFdx(vCloudUV), dy = dFdy(vCloudUV);
    vec3 color = vColor;
    if (vCloudMask > 0.0) {
        float n = textureGrad(uCloudTex, vCloudUV, dx, dy).r;
        float cover = smoothstep(1.0 - uClouds * 0.9, 1.05 - uClouds * 0.6, n) * vCloudMask;
        color = mix(vColor, vCloudColor, cover);
    }
    fragColor = vec4(color, 1.0);
}
)";

// Soft dark ellipses on the ground under objects. The corners outside the ellipse are dropped so
// that they do not claim pixels in the stencil for nothing.
const char* const SceneShaders::BLOB_VERTEX = TR_FOG_GLSL R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aCorner;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
out vec2 vCorner;
out float vStrength;
out float vFog;
void main() {
    vCorner = aCorner.xy;
    vStrength = aCorner.z;
    vFog = FogFactor(FogCoord(dot(aPosition - uCameraPos, uCameraForward)));
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const SceneShaders::BLOB_FRAGMENT = R"(
in vec2 vCorner;
in float vStrength;
in float vFog;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float a = vStrength * (1.0 - smoothstep(0.7, 1.0, r)) * vFog;
    if (a < 0.004) discard;
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

}  // namespace desktop
