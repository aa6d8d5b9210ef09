/*
 * Reads a JSON object key by key into a record through its type information, gathering errors
 * along the way and linking references at the end.
 */
#include "game/race/RecordAsset.h"

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/content/JsonAsset.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/Runtime.h"

namespace game {

bool ReadRecordAsset(std::string_view name, void* record, const engine::TypeInfo& type, engine::LoadResult& result,
                     bool* missing) {
    if (missing) *missing = false;
    // A null asset with no new error means the file is absent; one with new errors means it was
    // found but could not be loaded. Only the first sets missing.
    const size_t errorsBefore = result.errors.size();
    const engine::JsonAsset* asset = engine::ContentLibrary::Json(name, result);
    if (!asset) {
        if (missing) *missing = result.errors.size() == errorsBefore;
        return false;
    }
    if (!engine::Runtime::Exists()) {
        result.Add(asset->File(), "", "reading a record with references needs a running engine");
        return false;
    }
    // The builder resolves references the way templates do: other templates by asset name and
    // procedural art by generator name.
    engine::ObjectBuilder builder(asset->File(), engine::Runtime::Current().Library(),
                                  engine::ObjectBuilder::PathMode::Template, result);
    const nlohmann::json& data = asset->Data();
    if (!data.is_object()) {
        builder.Error("expected an object");
        return false;
    }
    for (auto it = data.begin(); it != data.end(); ++it) {
        // The key stays on the pointer while its value is read, so that errors name the field;
        // each push needs its pop.
        builder.PushPointer(it.key());
        type.ReadContentField(record, it.key(), it.value(), builder);
        builder.PopPointer();
    }
    builder.ResolveReferences();
    return builder.ErrorCount() == 0;
}

}  // namespace game
