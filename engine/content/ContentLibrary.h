#pragma once

#include <string>
#include <string_view>

#include "engine/content/LoadResult.h"

namespace engine {

class GameObject;
class JsonAsset;
class Object;

// Named content of the assets folder, loaded on first use and cached:
//   templates   templates/<Name>.json, one object each, kept inactive in the runtime's template
//               library (never updated; Instantiate makes live copies);
//   JSON assets <Name>.json anywhere else, parsed once (a file that holds only {"art": "name"}
//               stands for that procedural art).
// Names use '/' for folders ("Cars/Sedan") and never leave the assets folder.
class ContentLibrary {
public:
    // None when the template is missing or has errors; the errors are logged.
    static GameObject* Template(std::string_view name);
    // The same, with the errors added to `result` instead of the log.
    static GameObject* Template(std::string_view name, LoadResult& result);
    static bool HasTemplate(std::string_view name);

    static const JsonAsset* Json(std::string_view name);
    static const JsonAsset* Json(std::string_view name, LoadResult& result);

    // What {"asset": name} refers to, in this order: the template of that name, the JSON asset
    // (or the art it stands for), the procedural art of that name. None when nothing has the
    // name or it has errors: `problem` then says which, and the errors are in `result`; `missing`
    // tells the first case apart.
    static Object* FindAsset(std::string_view name, LoadResult& result, std::string& problem, bool* missing = nullptr);
    // One file of a folder (a name with its extension, as AssetPaths lists them): a template
    // under templates/, a JSON asset or its art elsewhere; none for other kinds of file.
    static Object* LoadFile(std::string_view relative, LoadResult& result);

    // Forgets every cached template and JSON asset (the library's objects stay where they are).
    static void Clear();
};

}  // namespace engine
