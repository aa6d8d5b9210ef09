#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/LoadResult.h"

namespace engine {

// assets/ProjectSettings.json: the 32 layer names, the tags, the fixed timestep, the scene
// build list and the layer pairs that do not collide.
//
//   {"layers": ["Default", "TransparentFX", ...], "tags": ["Untagged", "Player", ...],
//    "fixedTimestep": 0.02, "scenes": ["Loading", "Demo"],
//    "ignoredCollisions": [["Bonus", "Traffic"], ...], "links": {"privacy": "https://..."}}
class ProjectSettings {
public:
    static constexpr const char* FILE_NAME = "ProjectSettings.json";

    ProjectSettings();

    // The settings of the current assets folder, read from it on first use (defaults when the
    // file is missing).
    static ProjectSettings& Current();
    // Reads ProjectSettings.json from the assets folder, makes it current and applies it. The
    // Runtime's constructor resets the engine's time settings, so load after creating it.
    static LoadResult Load();
    // Parses settings without making them current.
    static ProjectSettings FromJson(const nlohmann::json& json, const std::string& file, LoadResult& result);

    // Layer names into LayerMask, the fixed timestep into Time.
    void Apply() const;

    const std::string& LayerName(int layer) const;
    int LayerIndex(std::string_view name) const;  // -1 when no layer has that name
    const std::vector<std::string>& Tags() const { return _tags; }
    bool HasTag(std::string_view tag) const;
    float FixedTimestep() const { return _fixedTimestep; }  // seconds
    const std::vector<std::string>& BuildScenes() const { return _scenes; }
    int BuildIndexOf(std::string_view scene) const;  // -1 when not in the list
    // A web address of the "links" object ("rate", "moreGames", "privacy"); empty when unset.
    const std::string& Link(std::string_view name) const;

    // The layer collision matrix, symmetric; every pair collides unless the file says otherwise.
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
    // Bit k set when `layer` collides with layer k.
    uint32_t CollisionMask(int layer) const;

private:
    std::array<std::string, 32> _layers;
    std::vector<std::string> _tags;
    float _fixedTimestep = 0.02f;
    std::vector<std::string> _scenes;
    std::map<std::string, std::string> _links;
    std::array<uint32_t, 32> _collides;
};

}  // namespace engine
