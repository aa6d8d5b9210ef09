#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"

namespace engine {

// A JSON file under assets/ that the game reads itself (the configuration asset, for one).
// Owned by the content cache; valid until the assets folder changes.
class JsonAsset final : public Object {
public:
    JsonAsset(std::string name, std::string file, nlohmann::json data)
        : Object(std::move(name)), _file(std::move(file)), _data(std::move(data)) {}

    const nlohmann::json& Data() const { return _data; }
    // The file relative to the assets folder, for error messages.
    const std::string& File() const { return _file; }

private:
    std::string _file;
    nlohmann::json _data;
};

}  // namespace engine
