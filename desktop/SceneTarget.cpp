/*
 * Keeps an offscreen framebuffer for the scene and brings its colour to the window's framebuffer.
 * Bind rebuilds the buffers when the size or sample count differs from the last call, and Present
 * then follows the stored sample count: a blit when it is above zero, otherwise a textured
 * triangle. The same count decides whether the colour buffer is a renderbuffer or a texture, so
 * creating, presenting and deleting must all see the same value. Initialize has to run before the
 * first Present without multisampling, which draws with the empty vertex array made there.
 */
#include "desktop/SceneTarget.h"

#include "engine/core/Log.h"

namespace desktop {

namespace {

// A triangle that covers the screen, made from the vertex number alone.
const char* const UPSCALE_VERTEX = R"(
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vUV = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Alpha is forced to 1, so whatever alpha blending left in the scene's picture does not reach the
// window.
const char* const UPSCALE_FRAGMENT = R"(
in vec2 vUV;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, vUV).rgb, 1.0); }
)";

}  // namespace

// The upscale program waits for the first picture drawn smaller: the default level never draws
// one, and a linked program costs a software rasteriser about a megabyte.
void SceneTarget::Initialize() { glGenVertexArrays(1, &_emptyVao); }

// Builds at most once: a linked program is reused, and a failure is remembered so that later
// frames neither compile again nor repeat the log line.
bool SceneTarget::BuildUpscale() {
    if (_upscale.id()) return true;
    if (_upscaleFailed) return false;
    std::string error;
    if (!_upscale.Build("scene upscale", UPSCALE_VERTEX, UPSCALE_FRAGMENT, error)) {
        _upscaleFailed = true;
        engine::Log::Error("The scene is drawn at the window's resolution: " + error);
        return false;
    }
    _upscale.Use();
    // Unit 0 is the one Present binds the colour texture to. A uniform is set on the program in
    // use, hence Use before it.
    glUniform1i(_upscale.Uniform("uScene"), 0);
    glUseProgram(0);
    return true;
}

bool SceneTarget::Bind(int width, int height, int samples) {
    if (samples == 0 && !BuildUpscale()) return false;
    if (width != _width || height != _height || samples != _samples) {
        // Must come before the new sample count is stored, because the old one tells whether the
        // old colour name is a texture or a renderbuffer.
        DestroyBuffers();
        _width = width;
        _height = height;
        _samples = samples;
        glGenFramebuffers(1, &_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        if (samples > 0) {
            glGenRenderbuffers(1, &_color);
            glBindRenderbuffer(GL_RENDERBUFFER, _color);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
        } else {
            glGenTextures(1, &_color);
            glBindTexture(GL_TEXTURE_2D, _color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            // The texture has only level 0, and GL's default minifying filter expects mipmaps,
            // without which the texture would be incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glBindTexture(GL_TEXTURE_2D, 0);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
        }
        glGenRenderbuffers(1, &_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, _depth);
        // With 0 samples this makes ordinary single-sampled storage, so one call serves both kinds
        // and depth matches the colour buffer's sample count.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
        // The size and count are already stored, so the next call with the same values skips the
        // rebuild and returns false from this flag.
        _failed = glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (_failed) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    return true;
}

void SceneTarget::Present(int windowWidth, int windowHeight) {
    // A scissor rectangle left on would clip both the blit and the triangle.
    glDisable(GL_SCISSOR_TEST);
    if (_samples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, _width, _height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_FALSE);
    _upscale.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _color);
    glBindVertexArray(_emptyVao);
    // Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3); the part inside the screen has
    // texture coordinates from 0 to 1.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    // Only depth writing and depth testing are turned back on; blending, culling, stencil and
    // scissor stay off for whatever draws next.
    glEnable(GL_DEPTH_TEST);
}

void SceneTarget::DestroyBuffers() {
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
    if (_color) {
        if (_samples > 0)
            glDeleteRenderbuffers(1, &_color);
        else
            glDeleteTextures(1, &_color);
    }
    if (_depth) glDeleteRenderbuffers(1, &_depth);
    // Zeroed names and sizes make a repeated call harmless and let the next Bind build afresh.
    _framebuffer = _color = _depth = 0;
    _width = _height = _samples = 0;
    _failed = false;
}

void SceneTarget::Destroy() {
    DestroyBuffers();
    if (_emptyVao) glDeleteVertexArrays(1, &_emptyVao);
    _emptyVao = 0;
    _upscale.Destroy();
}

}  // namespace desktop
