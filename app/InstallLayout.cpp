/*
 * Finds the program's files from the location of its own executable, as Linux reports it in
 * /proc/self/exe. An empty path from Installed means "not installed" and sends the callers to the
 * folders fixed at build time.
 */
#include "app/InstallLayout.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// <prefix>/share/traffic-racer/<what> when the program runs from <prefix>/bin.
fs::path Installed(const char* what) {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // For /usr/bin/traffic-racer the two parent steps give /usr, hence
    // /usr/share/traffic-racer/assets.
    fs::path folder = program.parent_path().parent_path() / "share" / "traffic-racer" / what;
    return fs::is_directory(folder, ec) ? folder : fs::path();
}

}  // namespace

std::string InstallLayout::AssetsFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("TR_ASSETS"); env && *env) return env;
    const fs::path installed = Installed("assets");
    return installed.empty() ? std::string(TR_SOURCE_ASSETS) : installed.string();
}

std::string InstallLayout::IconsFolder() {
    const fs::path installed = Installed("icons");
    return installed.empty() ? std::string(TR_BUILD_ICONS) : installed.string();
}

std::string InstallLayout::ProgramPath() {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("traffic-racer") : program.string();
}
