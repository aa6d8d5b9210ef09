/*
 * Finds assets by name or by folder through ContentLibrary and ArtRegistry, and turns load errors
 * into log lines, so callers only ever see objects or none.
 */
#include "engine/content/Resources.h"

#include <algorithm>
#include <string>

#include "engine/content/ArtRegistry.h"
#include "engine/content/AssetPaths.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/JsonAsset.h"
#include "engine/content/LoadResult.h"
#include "engine/core/Log.h"

namespace engine {

Object* Resources::Load(std::string_view name) {
    LoadResult result;
    std::string problem;
    bool missing = false;
    Object* o = ContentLibrary::FindAsset(name, result, problem, &missing);
    // Nothing of that name stays quiet; a refused path or broken content does not.
    if (!o && !missing) {
        // The short problem text is logged only if the load recorded no errors of its own, which
        // say more about the same failure.
        if (result.ok()) Log::Error(problem);
        result.LogErrors();
    }
    return o;
}

const JsonAsset* Resources::LoadJson(std::string_view name) { return ContentLibrary::Json(name); }

// Trailing slashes are removed first, so "props" and "props/" give the same folder. An asset that
// fails to load is logged and left out, and the others are still returned.
std::vector<Object*> Resources::LoadAll(std::string_view folder) {
    std::string dir(folder);
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    LoadResult result;
    std::string problem;
    if (!AssetPaths::CheckRelative(dir, problem)) {
        Log::Error(problem);
        return {};
    }
    struct Found {
        std::string key;  // the file name, by which the folder is sorted
        Object* object;
    };
    std::vector<Found> found;
    for (const std::string& file : AssetPaths::ListFiles(dir)) {
        if (Object* o = ContentLibrary::LoadFile(dir + "/" + file, result)) found.push_back({file, o});
    }
    const std::string prefix = dir + "/";
    for (const std::string& name : ArtRegistry::Names()) {
        // Keeps only names directly inside the folder: for "props" it takes "props/crate" but not
        // "props/old/crate" or "props2/crate".
        if (name.rfind(prefix, 0) != 0 || name.find('/', prefix.size()) != std::string::npos) continue;
        std::string why;
        if (Object* o = ArtRegistry::Get(name, &why))
            found.push_back({name.substr(prefix.size()), o});
        else
            Log::Error(why);
    }
    result.LogErrors();
    // Being stable, the sort keeps a file ahead of an art generator with the same key.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.key < b.key; });
    std::vector<Object*> out;
    out.reserve(found.size());
    for (const Found& f : found) out.push_back(f.object);
    return out;
}

}  // namespace engine
