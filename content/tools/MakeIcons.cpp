// Writes the game's icons as PNG files into the folder given: traffic-racer-<size>.png for the
// desktop, and the notification images icon_0.png, icon_1.png and alarm.png.
#include <cstdio>
#include <string>

#include <stb_image_write.h>

#include "content/GameIcon.h"

namespace {

bool Write(const std::string& folder, const std::string& name, content::GameIcon::Kind kind, int size) {
    const auto pixels = content::GameIcon::Render(kind, size);
    const std::string path = folder + "/" + name + ".png";
    if (stbi_write_png(path.c_str(), size, size, 4, pixels.data(), size * 4) != 0) return true;
    std::fprintf(stderr, "tr-make-icons: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tr-make-icons FOLDER\n");
        return 2;
    }
    using Kind = content::GameIcon::Kind;
    const std::string folder = argv[1];
    bool ok = true;
    for (int size : {48, 128, 256}) ok = Write(folder, "traffic-racer-" + std::to_string(size), Kind::Game, size) && ok;
    ok = Write(folder, "icon_0", Kind::Game, 64) && ok;
    ok = Write(folder, "icon_1", Kind::Game, 256) && ok;
    ok = Write(folder, "alarm", Kind::Alarm, 64) && ok;
    return ok ? 0 : 1;
}
