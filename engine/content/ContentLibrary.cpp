/*
 * Finds content by name, loads it on first use and remembers it in one static cache. The public
 * calls check name and path, then pass the file to LoadTemplateFile or LoadJsonFile, which look in
 * the cache before reading. Templates live in the runtime's library scene and are cached as
 * handles that may go stale, while JSON assets are owned by the cache itself. Access to the cache
 * goes through Held, which empties both maps once the assets root has changed.
 */
#include "engine/content/ContentLibrary.h"

#include <map>

#include "engine/content/ArtRegistry.h"
#include "engine/content/AssetPaths.h"
#include "engine/content/JsonAsset.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

const char* const TEMPLATE_FOLDER = "templates/";

struct Cache {
    uint64_t rootVersion = 0;
    std::map<std::string, Handle<GameObject>, std::less<>> templates;
    // Templates whose references are being resolved: a reference back to one of them (a template
    // that spawns copies of itself, or two that name each other) gets its root as it is.
    std::map<std::string, Handle<GameObject>, std::less<>> loading;
    std::map<std::string, std::unique_ptr<JsonAsset>, std::less<>> json;
};

// Never destroyed: the assets it owns would outlive the engine's object table at exit.
Cache& Held() {
    static Cache* cache = new Cache();
    // `rootVersion` starts at 0 and AssetPaths counts from 1, so the first call always syncs.
    // Clearing `json` destroys the assets, so pointers handed out earlier must not be kept across
    // a change of root. `loading` is left alone, as its entries belong to calls still resolving
    // references.
    if (cache->rootVersion != AssetPaths::RootVersion()) {
        cache->templates.clear();
        cache->json.clear();
        cache->rootVersion = AssetPaths::RootVersion();
    }
    return *cache;
}

std::string TemplateFile(std::string_view name) { return TEMPLATE_FOLDER + std::string(name) + ".json"; }
std::string JsonFile(std::string_view name) { return std::string(name) + ".json"; }

// "Cars/Sedan" gives "Sedan"; a name without a slash is returned whole.
std::string LastPart(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Looks for a live cached template, then for one still being resolved, and only then reads the
// file. `name` is the cache key, and its last part is passed on when the root is built.
GameObject* LoadTemplateFile(const std::string& name, const std::string& file, LoadResult& result) {
    Cache& cache = Held();
    if (!Runtime::Exists()) {
        result.Add(file, "", "templates need a running engine");
        return nullptr;
    }
    Runtime& rt = Runtime::Current();
    if (auto it = cache.templates.find(name); it != cache.templates.end()) {
        GameObject* go = it->second.Get();
        // A template of another (or an earlier) runtime's library is loaded again.
        if (go && go->scene() == &rt.Library()) return go;
        cache.templates.erase(it);
    }
    // This ends reference cycles: if A names B and B names A, the inner request for A gets A's
    // unfinished root, B completes, and then A does. Without it the two would load each other
    // without end.
    if (auto it = cache.loading.find(name); it != cache.loading.end())
        if (GameObject* go = it->second.Get()) return go;

    nlohmann::json json;
    if (!AssetPaths::ReadJson(file, json, result)) return nullptr;
    ObjectBuilder builder(file, rt.Library(), ObjectBuilder::PathMode::Template, result);
    GameObject* root = builder.BuildRoot(json, {}, LastPart(name));
    if (root) {
        // Entered between the two steps: the root must exist to be handed out, and resolving
        // references is what can ask for it again.
        cache.loading[name] = Handle<GameObject>(root);
        builder.ResolveReferences();
        Held().loading.erase(name);
    }
    // One error drops the whole template. Nothing is cached then, so the next request reads the
    // file again and reports its errors again.
    if (!root || builder.ErrorCount() > 0) {
        builder.DestroyBuilt();
        return nullptr;
    }
    builder.ReleaseRoots();
    Held().templates[name] = Handle<GameObject>(root);
    return root;
}

// A JSON asset whose whole content is {"art": "name"} stands for that art.
Object* ArtAlias(const JsonAsset& asset, LoadResult& result, std::string& problem) {
    const nlohmann::json& d = asset.Data();
    // Returning none with `problem` untouched means an ordinary JSON asset; none with `problem`
    // set means an alias in error. Callers tell the two apart by whether `problem` is empty, so it
    // must be empty on entry.
    if (!d.is_object() || d.size() != 1 || !d.contains("art")) return nullptr;
    if (!d["art"].is_string()) {
        result.Add(asset.File(), "/art", "expected a string");
        problem = "the asset '" + asset.name() + "' has errors";
        return nullptr;
    }
    std::string why;
    Object* art = ArtRegistry::Get(d["art"].get<std::string>(), &why);
    if (!art) {
        result.Add(asset.File(), "/art", why);
        problem = "the asset '" + asset.name() + "' has errors";
    }
    return art;
}

// `file` must end in ".json". A file that fails to parse is not cached and is read again on the
// next request.
const JsonAsset* LoadJsonFile(const std::string& file, LoadResult& result) {
    Cache& cache = Held();
    if (auto it = cache.json.find(file); it != cache.json.end()) return it->second.get();
    nlohmann::json json;
    if (!AssetPaths::ReadJson(file, json, result)) return nullptr;
    // Drops the 5 characters of ".json" and then the folders: "Cars/stats.json" is named "stats".
    std::string name = LastPart(file.substr(0, file.size() - 5));
    auto asset = std::make_unique<JsonAsset>(std::move(name), file, std::move(json));
    // The asset sits on the heap, so this pointer survives both the move into the map and the
    // map's growth.
    const JsonAsset* raw = asset.get();
    cache.json.emplace(file, std::move(asset));
    return raw;
}

}  // namespace

GameObject* ContentLibrary::Template(std::string_view name) {
    LoadResult result;
    GameObject* go = Template(name, result);
    result.LogErrors();
    return go;
}

GameObject* ContentLibrary::Template(std::string_view name, LoadResult& result) {
    std::string file = TemplateFile(name);
    std::string problem;
    // The bare name is checked because the folder would hide its faults: an empty name becomes
    // "templates/.json" and "/x" becomes "templates//x.json", and CheckRelative accepts both.
    if (!AssetPaths::CheckRelative(name, problem)) {
        result.Add(file, "", problem);
        return nullptr;
    }
    if (!AssetPaths::IsFile(file)) {
        std::filesystem::path p;
        // IsFile gives no reason, so Resolve runs again to tell a refused path from a missing
        // file.
        if (!AssetPaths::Resolve(file, p, problem))
            result.Add(file, "", problem);
        else
            result.Add(file, "", "no template named '" + std::string(name) + "'");
        return nullptr;
    }
    return LoadTemplateFile(std::string(name), file, result);
}

// Looks only for the file, so Template can still return none when the content has errors.
bool ContentLibrary::HasTemplate(std::string_view name) {
    std::string problem;
    return AssetPaths::CheckRelative(name, problem) && AssetPaths::IsFile(TemplateFile(name));
}

const JsonAsset* ContentLibrary::Json(std::string_view name) {
    LoadResult result;
    const JsonAsset* asset = Json(name, result);
    result.LogErrors();
    return asset;
}

const JsonAsset* ContentLibrary::Json(std::string_view name, LoadResult& result) {
    std::string file = JsonFile(name);
    std::string problem;
    std::filesystem::path p;
    // As with templates, the bare name is checked first: an empty one would turn into the
    // acceptable ".json".
    if (!AssetPaths::CheckRelative(name, problem) || !AssetPaths::Resolve(file, p, problem)) {
        result.Add(file, "", problem);
        return nullptr;
    }
    if (!AssetPaths::IsFile(file)) return nullptr;  // absent is not an error: callers fall back
    return LoadJsonFile(file, result);
}

Object* ContentLibrary::FindAsset(std::string_view name, LoadResult& result, std::string& problem, bool* missing) {
    // Cleared first and set only at the very end, so a refused path or content with errors is
    // never reported as missing.
    if (missing) *missing = false;
    if (!AssetPaths::CheckRelative(name, problem)) return nullptr;
    std::filesystem::path p;
    std::string file = TemplateFile(name);
    if (!AssetPaths::Resolve(file, p, problem)) return nullptr;
    if (AssetPaths::IsFile(file)) {
        GameObject* go = LoadTemplateFile(std::string(name), file, result);
        if (!go) problem = "the template '" + std::string(name) + "' has errors";
        return go;
    }
    file = JsonFile(name);
    if (!AssetPaths::Resolve(file, p, problem)) return nullptr;
    if (AssetPaths::IsFile(file)) {
        const JsonAsset* asset = LoadJsonFile(file, result);
        if (!asset) {
            problem = "the asset '" + std::string(name) + "' has errors";
            return nullptr;
        }
        if (Object* art = ArtAlias(*asset, result, problem)) return art;
        // Needs the caller to pass `problem` in empty; text left from an earlier call would make a
        // plain JSON asset come back as none.
        if (!problem.empty()) return nullptr;
        // The object was not created const, so the cast is valid, but it is the cached copy that
        // other callers share and must not be changed.
        return const_cast<JsonAsset*>(asset);
    }
    // The name exists here, so a generator that made nothing fills `problem` while `missing` stays
    // false.
    if (ArtRegistry::Has(name)) return ArtRegistry::Get(name, &problem);
    problem = "no template or asset named '" + std::string(name) + "'";
    if (missing) *missing = true;
    return nullptr;
}

Object* ContentLibrary::LoadFile(std::string_view relative, LoadResult& result) {
    std::string file(relative);
    // Also guarantees the 5 characters that are cut off the name below.
    if (!EndsWith(file, ".json")) return nullptr;
    std::string problem;
    std::filesystem::path p;
    if (!AssetPaths::Resolve(file, p, problem)) {
        result.Add(file, "", problem);
        return nullptr;
    }
    if (file.rfind(TEMPLATE_FOLDER, 0) == 0) {
        // "templates/Cars/Sedan.json" loses its 10-character folder and then its extension,
        // leaving "Cars/Sedan", the same cache key that Template uses.
        std::string name = file.substr(std::string_view(TEMPLATE_FOLDER).size());
        name.resize(name.size() - 5);
        return LoadTemplateFile(name, file, result);
    }
    const JsonAsset* asset = LoadJsonFile(file, result);
    if (!asset) return nullptr;
    if (Object* art = ArtAlias(*asset, result, problem)) return art;
    if (!problem.empty()) return nullptr;
    return const_cast<JsonAsset*>(asset);
}

// JSON assets are destroyed here, so pointers to them die. Only the handles of templates go, so
// the next request builds a second object beside the old one.
void ContentLibrary::Clear() {
    Cache& cache = Held();
    cache.templates.clear();
    cache.json.clear();
}

}  // namespace engine
