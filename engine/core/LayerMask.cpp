/*
 * Holds one process-wide table of 32 layer names and looks them up in both directions. The table
 * is built on first use with five slots named, and renames and resets edit it in place, so a later
 * lookup by name sees the change.
 */
#include "engine/core/LayerMask.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    auto& n = Names();
    // The lowest index wins when two layers share a name, and an unnamed slot never matches.
    for (int i = 0; i < 32; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    static const std::string empty;
    return layer >= 0 && layer < 32 ? Names()[layer] : empty;
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) Names()[layer] = std::move(name);
}

void LayerMask::ResetNames() {
    auto& n = Names();
    for (auto& s : n) s.clear();
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
}

}  // namespace engine
