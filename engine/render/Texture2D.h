#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/render/Color32.h"

namespace engine {

enum class FilterMode : int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode : int32_t { Repeat = 0, Clamp = 1, Mirror = 2 };

// An RGBA8 image held in memory. Row 0 is the bottom row, so that texture coordinate (0, 0) is
// the lower-left pixel. Pixel writes reach the desktop's copy at the next Apply().
class Texture2D final : public Object {
public:
    // Sizes below zero count as zero; every pixel starts transparent black.
    Texture2D(int width, int height, std::string name = "Texture2D");

    int width() const { return _width; }
    int height() const { return _height; }

    FilterMode filterMode() const { return _filterMode; }
    void SetFilterMode(FilterMode mode);
    TextureWrapMode wrapMode() const { return _wrapMode; }
    void SetWrapMode(TextureWrapMode mode);

    // Outside the image the wrap mode picks the pixel read; an empty image reads transparent black.
    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
    // Writes outside the image are ignored.
    void SetPixel32(int x, int y, Color32 c);
    void SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, Color32::FromColor(c)); }

    // Row by row from the bottom, width() * height() entries.
    const std::vector<Color32>& GetPixels32() const { return _pixels; }
    // False (and nothing changes) when the count is not width() * height().
    bool SetPixels32(const std::vector<Color32>& pixels);
    void Fill(Color32 c);
    // Procedural fill: fn(x, y) returns the pixel at column x of row y.
    template <typename Fn>
    void Fill(Fn&& fn) {
        for (int y = 0; y < _height; ++y)
            for (int x = 0; x < _width; ++x) _pixels[static_cast<size_t>(y) * _width + x] = fn(x, y);
    }
    // New size; the pixels are cleared.
    void Reinitialize(int width, int height);

    // Makes the pixel writes so far visible to the renderer.
    void Apply() { ++_version; }
    // Bumped by Apply and by changes of size or sampling: the desktop uploads again when it moves.
    uint32_t version() const { return _version; }
    const uint8_t* RawData() const { return reinterpret_cast<const uint8_t*>(_pixels.data()); }

private:
    int Wrap(int v, int size) const;

    int _width = 0;
    int _height = 0;
    FilterMode _filterMode = FilterMode::Bilinear;
    TextureWrapMode _wrapMode = TextureWrapMode::Repeat;
    std::vector<Color32> _pixels;
    uint32_t _version = 1;
};

}  // namespace engine
