#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

// Pictures of the frame as PNG files (RGB, top row first as image viewers expect).
class Screenshot {
public:
    // Reads the back buffer of the current GL context, before the swap.
    static void ReadBackBuffer(int width, int height, std::vector<uint8_t>& rgb);
    // GL rows start at the bottom, PNG rows at the top.
    static void FlipRows(std::vector<uint8_t>& pixels, int width, int height, int channels);
    // False with the reason when the file cannot be written.
    static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                         std::string& error);
    // Reads, flips and writes in one go.
    static bool Capture(const std::string& path, int width, int height, std::string& error);
    // "traffic-racer-YYYYMMDD-HHMMSS.png" in PicturesFolder() (the working folder when there is
    // none), with "-2", "-3"... when taken.
    static std::string TimestampedName();
    // $XDG_PICTURES_DIR/traffic-racer, else ~/Pictures/traffic-racer, made when missing; empty
    // when neither can be found or made.
    static std::string PicturesFolder();
};

}  // namespace desktop
