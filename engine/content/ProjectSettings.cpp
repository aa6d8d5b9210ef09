/*
 * Turns the project's JSON settings into one process-wide object and hands its layer names and
 * fixed timestep to LayerMask and Time. Current compares the stored assets folder version with
 * AssetPaths and calls Load when they differ; Load reads the file, has FromJson parse it over the
 * built-in defaults, then applies the outcome. Parsing is tolerant: a bad entry adds an error to
 * the LoadResult and is skipped, while the valid entries still count.
 */
#include "engine/content/ProjectSettings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/content/AssetPaths.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

struct CurrentSettings {
    ProjectSettings settings;
    uint64_t rootVersion = 0;  // the assets folder the settings came from; 0 before any load
};

CurrentSettings& HeldSettings() {
    static CurrentSettings held;
    return held;
}

// Guards both the name array and the shifts on the collision rows: shifting a 32-bit value by a
// negative count or by 32 is undefined.
bool ValidLayer(int l) { return l >= 0 && l < 32; }

}  // namespace

ProjectSettings::ProjectSettings() {
    _layers[0] = "Default";
    _layers[1] = "TransparentFX";
    _layers[2] = "Ignore Raycast";
    _layers[4] = "Water";
    _layers[5] = "UI";
    _tags = {"Untagged"};
    // The rows have no initializer of their own, so without this fill they would hold
    // indeterminate values.
    _collides.fill(0xFFFFFFFFu);
}

// The returned object stays the same for the whole run, but a reload assigns over its contents.
// Don't keep references to names or lists inside it across a change of assets folder.
ProjectSettings& ProjectSettings::Current() {
    CurrentSettings& held = HeldSettings();
    if (held.rootVersion != AssetPaths::RootVersion()) {
        LoadResult r = Load();
        r.LogErrors();
    }
    return held.settings;
}

LoadResult ProjectSettings::Load() {
    CurrentSettings& held = HeldSettings();
    // Stored before the file is read, so a missing or broken file also counts as loaded. Current
    // then keeps the defaults instead of reading and logging again on each call.
    held.rootVersion = AssetPaths::RootVersion();
    LoadResult result;
    if (!AssetPaths::IsFile(FILE_NAME)) {
        held.settings = ProjectSettings();
        held.settings.Apply();
        return result;
    }
    nlohmann::json json;
    if (AssetPaths::ReadJson(FILE_NAME, json, result))
        held.settings = FromJson(json, FILE_NAME, result);
    else
        held.settings = ProjectSettings();
    held.settings.Apply();
    return result;
}

ProjectSettings ProjectSettings::FromJson(const nlohmann::json& json, const std::string& file, LoadResult& result) {
    ProjectSettings s;
    if (!json.is_object()) {
        result.Add(file, "", "expected an object");
        return s;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        const std::string at = "/" + key;
        if (key == "layers") {
            if (!v.is_array() || v.size() > 32) {
                result.Add(file, at, "expected an array of at most 32 layer names");
                continue;
            }
            // An accepted array replaces the built-in names completely, leaving slots past its end
            // unnamed. A rejected one never gets here, so the defaults stand.
            s._layers.fill("");
            for (size_t i = 0; i < v.size(); ++i) {
                std::string p = at + "/" + std::to_string(i);
                if (!v[i].is_string()) {
                    result.Add(file, p, "expected a string");
                    continue;
                }
                std::string name = v[i].get<std::string>();
                // LayerIndex sees only the names stored so far, so the first use wins: ["A", "B",
                // "A"] names layers 0 and 1 and leaves layer 2 unnamed. Empty strings may repeat,
                // as they mark unnamed slots.
                if (!name.empty() && s.LayerIndex(name) >= 0) {
                    result.Add(file, p, "the layer name '" + name + "' is used twice");
                    continue;
                }
                s._layers[i] = std::move(name);
            }
        } else if (key == "tags") {
            if (!v.is_array()) {
                result.Add(file, at, "expected an array of tags");
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_string() || v[i].get<std::string>().empty()) {
                    result.Add(file, at + "/" + std::to_string(i), "expected a tag name");
                    continue;
                }
                std::string tag = v[i].get<std::string>();
                // Tags join the built-in "Untagged" instead of replacing it, and a repeated tag is
                // dropped without an error.
                if (!s.HasTag(tag)) s._tags.push_back(std::move(tag));
            }
        } else if (key == "fixedTimestep") {
            if (!v.is_number() || v.get<double>() <= 0.0) {
                result.Add(file, at, "expected a number of seconds above 0");
                continue;
            }
            s._fixedTimestep = v.get<float>();
        } else if (key == "scenes") {
            if (!v.is_array()) {
                result.Add(file, at, "expected an array of scene names");
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_string() || v[i].get<std::string>().empty()) {
                    result.Add(file, at + "/" + std::to_string(i), "expected a scene name");
                    continue;
                }
                // The position in this list is the build index, and a rejected entry takes no
                // position: ["Loading", 5, "Demo"] gives Demo index 1.
                s._scenes.push_back(v[i].get<std::string>());
            }
        } else if (key == "links") {
            if (!v.is_object()) {
                result.Add(file, at, "expected an object of link names and addresses");
                continue;
            }
            for (auto link = v.begin(); link != v.end(); ++link) {
                // The desktop hands these to the system's opener: only web addresses go there.
                const bool web = link.value().is_string() &&
                                 (link.value().get<std::string>().rfind("https://", 0) == 0 ||
                                  link.value().get<std::string>().rfind("http://", 0) == 0);
                if (!web) {
                    result.Add(file, at + "/" + link.key(), "expected an http:// or https:// address");
                    continue;
                }
                s._links[link.key()] = link.value().get<std::string>();
            }
        } else if (key == "ignoredCollisions") {
            if (!v.is_array()) {
                result.Add(file, at, "expected an array of layer name pairs");
                continue;
            }
            // Read after the layers, whatever the key order of the file.
        } else {
            result.Add(file, at, "unknown key '" + key + "'");
        }
    }
    // nlohmann::json iterates an object's keys in sorted order, so "ignoredCollisions" comes up
    // before "layers". Resolving the pairs in the loop above would look them up among the default
    // names.
    if (auto it = json.find("ignoredCollisions"); it != json.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const nlohmann::json& pair = (*it)[i];
            std::string p = "/ignoredCollisions/" + std::to_string(i);
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                result.Add(file, p, "expected a pair of layer names");
                continue;
            }
            int layers[2];
            bool ok = true;
            for (int k = 0; k < 2; ++k) {
                std::string name = pair[k].get<std::string>();
                layers[k] = s.LayerIndex(name);
                if (layers[k] < 0) {
                    result.Add(file, p + "/" + std::to_string(k), "unknown layer '" + name + "'");
                    ok = false;
                }
            }
            // With "Bonus" on layer 3 and "Traffic" on layer 4, this clears bit 4 of row 3 and bit
            // 3 of row 4, giving 0xFFFFFFEF and 0xFFFFFFF7.
            if (ok) s.SetLayersCollide(layers[0], layers[1], false);
        }
    }
    return s;
}

void ProjectSettings::Apply() const {
    // Unnamed slots are passed on too, not skipped, so LayerMask hears about all 32 layers each
    // time.
    for (int i = 0; i < 32; ++i) LayerMask::SetLayerName(i, _layers[i]);
    Time::SetFixedDeltaTime(_fixedTimestep);
}

const std::string& ProjectSettings::LayerName(int layer) const {
    static const std::string none;
    return ValidLayer(layer) ? _layers[layer] : none;
}

int ProjectSettings::LayerIndex(std::string_view name) const {
    // Unnamed slots hold empty strings, so without this test an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (_layers[i] == name) return i;
    return -1;
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    return std::find(_tags.begin(), _tags.end(), tag) != _tags.end();
}

const std::string& ProjectSettings::Link(std::string_view name) const {
    static const std::string none;
    auto it = _links.find(std::string(name));
    return it == _links.end() ? none : it->second;
}

int ProjectSettings::BuildIndexOf(std::string_view scene) const {
    for (size_t i = 0; i < _scenes.size(); ++i)
        if (_scenes[i] == scene) return static_cast<int>(i);
    return -1;
}

bool ProjectSettings::LayersCollide(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (_collides[a] >> b) & 1u;
}

// Both rows change together, which keeps the matrix symmetric and lets CollisionMask answer from
// one row alone.
void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    if (collide) {
        _collides[a] |= 1u << b;
        _collides[b] |= 1u << a;
    } else {
        _collides[a] &= ~(1u << b);
        _collides[b] &= ~(1u << a);
    }
}

uint32_t ProjectSettings::CollisionMask(int layer) const { return ValidLayer(layer) ? _collides[layer] : 0u; }

}  // namespace engine
