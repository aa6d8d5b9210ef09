#pragma once

#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

namespace engine {
class Texture2D;
}

namespace desktop {

// GL textures of Texture2D objects, found by the texture's object slot: uploaded (with mipmaps)
// on first use and again when the texture's version moves; freed by Sweep once it is gone.
class GpuTextureCache {
public:
    GpuTextureCache() = default;
    ~GpuTextureCache() { Clear(); }
    GpuTextureCache(const GpuTextureCache&) = delete;
    GpuTextureCache& operator=(const GpuTextureCache&) = delete;

    // The GL texture; the white texture for none or an empty image.
    GLuint Get(const engine::Texture2D* texture);
    GLuint White();
    // Sharper ground at grazing angles; applied to filtered textures uploaded afterwards.
    void SetMaxAnisotropy(float level) { _anisotropy = level; }
    // Trilinear textures filter within one mip level only (for software rasterisers, where the
    // second level doubles the cost of every textured pixel).
    void SetCheapFiltering(bool on) { _cheap = on; }
    void Sweep();
    void Clear();

    uint64_t uploadCount() const { return _uploads; }
    size_t liveCount() const { return _used.size(); }

private:
    struct Entry {
        uint32_t generation = 0;
        uint32_t version = 0;
        GLuint id = 0;
        int width = 0;
        int height = 0;
    };
    void Upload(const engine::Texture2D& texture, Entry& entry);

    std::vector<Entry> _slots;
    std::vector<uint32_t> _used;
    GLuint _white = 0;
    float _anisotropy = 1.0f;
    bool _cheap = false;
    uint64_t _uploads = 0;
    uint64_t _sweptEpoch = 0;
};

}  // namespace desktop
