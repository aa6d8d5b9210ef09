#pragma once

#include <string>

// Where the program finds its files: beside itself once installed (<prefix>/bin/traffic-racer
// with <prefix>/share/traffic-racer/), else in the build and source trees it was built from.
class InstallLayout {
public:
    // $TR_ASSETS when set, else the installed assets, else the source tree's.
    static std::string AssetsFolder();
    // The notification icons (icon_0.png and so on): installed, else the build tree's.
    static std::string IconsFolder();
    // This program's own absolute path.
    static std::string ProgramPath();
};
