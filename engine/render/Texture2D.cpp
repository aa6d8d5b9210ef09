/*
 * Keeps the pixel grid and the version counter that tells the desktop when to upload again.
 * Reinitialize sets size, pixels and version together, so the pixel count matches width times
 * height. The sampling setters bump the version only on a real change, and pixel writes leave it
 * alone until Apply, so many writes can share one upload.
 */
#include "engine/render/Texture2D.h"

#include "engine/core/Reflect.h"

namespace engine {

TR_REGISTER_TYPE(Texture2D, void) {}

Texture2D::Texture2D(int width, int height, std::string name) : Object(std::move(name)) { Reinitialize(width, height); }

void Texture2D::Reinitialize(int width, int height) {
    _width = width < 0 ? 0 : width;
    _height = height < 0 ? 0 : height;
    _pixels.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height), Color32());
    ++_version;
}

void Texture2D::SetFilterMode(FilterMode mode) {
    if (mode == _filterMode) return;
    _filterMode = mode;
    ++_version;
}

void Texture2D::SetWrapMode(TextureWrapMode mode) {
    if (mode == _wrapMode) return;
    _wrapMode = mode;
    ++_version;
}

int Texture2D::Wrap(int v, int size) const {
    if (v >= 0 && v < size) return v;
    switch (_wrapMode) {
        case TextureWrapMode::Clamp:
            return v < 0 ? 0 : size - 1;
        case TextureWrapMode::Mirror: {
            // The image and its reflection form one period, so the edge pixel shows twice. For
            // size 4, v = 5 gives m = 5 and pixel 7 - 5 = 2; v = -1 gives m = 7 and pixel 0.
            int period = 2 * size;
            int m = ((v % period) + period) % period;
            return m < size ? m : period - 1 - m;
        }
        case TextureWrapMode::Repeat:
        default:
            return ((v % size) + size) % size;
    }
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    // Wrap divides by the size, so an empty image has to return before it.
    if (_pixels.empty()) return Color32();
    return _pixels[static_cast<size_t>(Wrap(y, _height)) * _width + Wrap(x, _width)];
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    _pixels[static_cast<size_t>(y) * _width + x] = c;
}

bool Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
    if (pixels.size() != _pixels.size()) return false;
    _pixels = pixels;
    return true;
}

void Texture2D::Fill(Color32 c) { _pixels.assign(_pixels.size(), c); }

}  // namespace engine
