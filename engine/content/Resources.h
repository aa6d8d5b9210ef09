#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class JsonAsset;

// The game's access to named assets (see ContentLibrary for what a name finds). Missing assets
// give none quietly, so that callers can fall back; assets with errors give none and log them.
class Resources {
public:
    static Object* Load(std::string_view name);
    template <typename T>
    static T* Load(std::string_view name) {
        return dynamic_cast<T*>(Load(name));
    }
    static const JsonAsset* LoadJson(std::string_view name);

    // Every asset of a folder under assets/, sorted by file name: its JSON files (templates under
    // templates/) and the art generators registered as "<folder>/<name>".
    static std::vector<Object*> LoadAll(std::string_view folder);
    template <typename T>
    static std::vector<T*> LoadAll(std::string_view folder) {
        std::vector<T*> out;
        for (Object* o : LoadAll(folder))
            if (T* t = dynamic_cast<T*>(o)) out.push_back(t);
        return out;
    }
};

}  // namespace engine
