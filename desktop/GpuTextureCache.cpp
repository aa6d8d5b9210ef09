/*
 * Turns engine textures into GL textures and keeps them until the source object is destroyed. Get
 * finds the entry by object slot, replaces it when the generation differs and uploads again when
 * the version differs. Sweep and Clear release entries through the list of used slots. A 1x1 white
 * texture, made on first need, stands in where there is no image. All of this needs a current GL
 * context, and creating or uploading leaves the texture bound on the active unit.
 */
#include "desktop/GpuTextureCache.h"

#include "engine/core/Object.h"
#include "engine/render/Texture2D.h"

namespace desktop {

GLuint GpuTextureCache::White() {
    if (!_white) {
        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &_white);
        glBindTexture(GL_TEXTURE_2D, _white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        // The default minifying filter expects mipmaps; without this change the single-level
        // texture would be incomplete and not sample as white.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return _white;
}

// Returns the name without promising a binding: a texture already up to date is not bound here, so
// callers bind it themselves.
GLuint GpuTextureCache::Get(const engine::Texture2D* texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return White();
    uint32_t slot = texture->Slot();
    if (slot >= _slots.size()) _slots.resize(static_cast<size_t>(slot) + 1);
    Entry& entry = _slots[slot];
    if (entry.generation != texture->Generation()) {
        if (entry.generation == 0) _used.push_back(slot);
        if (entry.id) glDeleteTextures(1, &entry.id);
        // The reset also sets the stored size to 0x0, which makes Upload allocate new storage for
        // the new owner.
        entry = Entry();
        entry.generation = texture->Generation();
    }
    if (entry.version != texture->version()) Upload(*texture, entry);
    return entry.id;
}

// Storage is reused when the size is unchanged: a 256x256 image replaced by another is written
// into the existing texture, while a change to 512x512 allocates anew.
void GpuTextureCache::Upload(const engine::Texture2D& texture, Entry& entry) {
    ++_uploads;
    entry.version = texture.version();
    if (!entry.id) glGenTextures(1, &entry.id);
    glBindTexture(GL_TEXTURE_2D, entry.id);
    // Rows are read without padding. The setting stays in the context after the call.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Texture2D keeps row 0 at the bottom, as GL does: the pixels go up as they are.
    if (entry.width == texture.width() && entry.height == texture.height())
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width(), texture.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        texture.RawData());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.RawData());
    entry.width = texture.width();
    entry.height = texture.height();
    // Has to follow the pixel upload, because the smaller levels are computed from level 0 and
    // would otherwise show the previous image.
    glGenerateMipmap(GL_TEXTURE_2D);

    GLint minFilter = GL_LINEAR_MIPMAP_NEAREST, magFilter = GL_LINEAR;
    switch (texture.filterMode()) {
        case engine::FilterMode::Point:
            minFilter = GL_NEAREST_MIPMAP_NEAREST, magFilter = GL_NEAREST;
            break;
        case engine::FilterMode::Bilinear:
            break;
        case engine::FilterMode::Trilinear:
            minFilter = _cheap ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
            break;
    }
    GLint wrap = GL_REPEAT;
    switch (texture.wrapMode()) {
        case engine::TextureWrapMode::Repeat:
            break;
        case engine::TextureWrapMode::Clamp:
            wrap = GL_CLAMP_TO_EDGE;
            break;
        case engine::TextureWrapMode::Mirror:
            wrap = GL_MIRRORED_REPEAT;
            break;
    }
    // Sampling state is set nowhere else, so a changed filter, wrap mode, anisotropy or cheap
    // setting shows once the texture's version moves and it is uploaded again.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Without the extension the parameter is unknown to GL and would raise an error. A level of
    // 1.0 turns the effect off for Point textures.
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                        texture.filterMode() == engine::FilterMode::Point ? 1.0f : _anisotropy);
}

// Works through _used just when something was destroyed since the last call, packing the surviving
// slots to the front as it goes.
void GpuTextureCache::Sweep() {
    if (engine::Object::DestroyEpoch() == _sweptEpoch) return;
    _sweptEpoch = engine::Object::DestroyEpoch();
    size_t kept = 0;
    for (uint32_t slot : _used) {
        Entry& entry = _slots[slot];
        if (engine::Object::Resolve(slot, entry.generation)) {
            _used[kept++] = slot;
            continue;
        }
        if (entry.id) glDeleteTextures(1, &entry.id);
        entry = Entry();
    }
    _used.resize(kept);
}

void GpuTextureCache::Clear() {
    for (uint32_t slot : _used)
        if (_slots[slot].id) glDeleteTextures(1, &_slots[slot].id);
    _used.clear();
    _slots.clear();
    if (_white) glDeleteTextures(1, &_white);
    // Zeroed so that White can build the texture again after a Clear.
    _white = 0;
}

}  // namespace desktop
