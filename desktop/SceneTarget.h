#pragma once

#include <string>

#include <epoxy/gl.h>

#include "desktop/ShaderProgram.h"

namespace desktop {

// The framebuffer the 3D scene is drawn into when it is not drawn straight into the window: at a
// lower resolution than the window, or multisampled. Present copies it into the window before the
// UI is drawn on top at the window's own resolution: a lower resolution is drawn up as one
// filtered triangle (a software rasteriser blits on the calling thread, several times slower),
// multisampling is resolved by a blit.
class SceneTarget {
public:
    SceneTarget() = default;
    // Needs the GL context.
    void Initialize();
    ~SceneTarget() { Destroy(); }
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Binds a framebuffer of this size and sample count, made anew only when they change;
    // false, with the window's framebuffer bound, when the driver cannot make it. Multisampling
    // needs the window's own size (a resolve does not scale).
    bool Bind(int width, int height, int samples);
    // Copies the picture over the whole window and binds the window's framebuffer again.
    void Present(int windowWidth, int windowHeight);
    void Destroy();
    void DestroyBuffers();

private:
    bool BuildUpscale();

    ShaderProgram _upscale;
    GLuint _emptyVao = 0;
    GLuint _framebuffer = 0;
    GLuint _color = 0;  // a texture without multisampling, a renderbuffer with it
    GLuint _depth = 0;
    int _width = 0;
    int _height = 0;
    int _samples = 0;
    bool _failed = false;  // for this size and sample count: do not retry every frame
    bool _upscaleFailed = false;
};

}  // namespace desktop
