#pragma once

#include <epoxy/gl.h>

namespace desktop {

// Uploads a square texture the renderer makes itself (sky clouds, particle puffs), bilinear with
// mipmaps that filter within one level, and returns the new GL texture.
GLuint UploadProceduralTexture(GLsizei size, GLint internalFormat, GLenum format, const void* texels, GLint wrap);

}  // namespace desktop
