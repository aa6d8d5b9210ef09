#include "desktop/SceneShaders.h"

namespace desktop {

// Fog shared by every program: mode 0 off, 1 linear, 2 exponential, 3 exponential squared;
// params = (start, end, density). The vertex turns depth into a coordinate that interpolates
// exactly (linear fog before its clamp, density times depth otherwise); the pixel finishes it.
// 1 is clear, 0 is all fog.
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

// Lighting is worked out per vertex (exact on flat faces, where the normal is constant) and only
// the texture, fog and any specular per pixel: per-pixel work is what a software rasteriser
// pays for. Variants: TR_LIT, TR_SPECULAR (with TR_LIT), TR_CUTOUT.
const char* const SceneShaders::SURFACE_VERTEX = TR_FOG_GLSL R"(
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
out vec2 vUV;
out vec4 vColor;
out float vFog;
#ifdef TR_LIT
out vec3 vLight;
#endif
#ifdef TR_SPECULAR
out vec3 vNormal;
out vec3 vToCamera;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vUV = aUV * uMainTexST.xy + uMainTexST.zw;
    vColor = aColor * uColor;
    vec3 toCamera = uCameraPos - world.xyz;
    // Fog goes by depth along the view, which interpolates exactly across any triangle.
    vFog = FogCoord(dot(-toCamera, uCameraForward));
#ifdef TR_LIT
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec3 ambient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
    vLight = ambient + uLightColor * max(dot(n, uLightDir), 0.0);
#endif
#ifdef TR_SPECULAR
    vNormal = n;
    vToCamera = toCamera;
#endif
    gl_Position = uViewProj * world;
}
)";

const char* const SceneShaders::SURFACE_FRAGMENT = TR_FOG_GLSL R"(
in vec2 vUV;
in vec4 vColor;
in float vFog;
#ifdef TR_LIT
in vec3 vLight;
#endif
#ifdef TR_SPECULAR
in vec3 vNormal;
in vec3 vToCamera;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uSpecular;
#endif
uniform sampler2D uMainTex;
uniform float uCutoff;
uniform int uOpaque;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(uMainTex, vUV) * vColor;
#ifdef TR_CUTOUT
    if (albedo.a < uCutoff) discard;
#endif
    vec3 color = albedo.rgb;
#ifdef TR_LIT
    color *= vLight;
#endif
#ifdef TR_SPECULAR
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 h = normalize(uLightDir + normalize(vToCamera));
    float lit = dot(n, uLightDir) > 0.0 ? 1.0 : 0.0;
    color += uLightColor * (uSpecular * lit * pow(max(dot(n, h), 0.0), 40.0));
#endif
    color = mix(uFogColor, color, FogFactor(vFog));
    // Opaque surfaces leave the picture opaque whatever their texture's alpha.
    fragColor = vec4(color, uOpaque != 0 ? 1.0 : albedo.a);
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
    float n = texture(uCloudTex, vCloudUV).r;
    float cover = smoothstep(1.0 - uClouds * 0.9, 1.05 - uClouds * 0.6, n) * vCloudMask;
    fragColor = vec4(mix(vColor, vCloudColor, cover), 1.0);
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
    vFog = FogCoord(dot(aPosition - uCameraPos, uCameraForward));
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const SceneShaders::BLOB_FRAGMENT = TR_FOG_GLSL R"(
in vec2 vCorner;
in float vStrength;
in float vFog;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float a = vStrength * (1.0 - smoothstep(0.7, 1.0, r)) * FogFactor(vFog);
    if (a < 0.004) discard;
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

}  // namespace desktop
