#pragma once

#include <string_view>

#include "engine/content/LoadResult.h"
#include "engine/core/TypeRegistry.h"

namespace game {

// Fills a registered record from the JSON asset `name` (the file <name>.json under assets/),
// field by field, resolving {"asset": ...} and {"art": ...} references once the whole file is
// read. False when the asset is absent (`missing` set, no error) or has errors (in `result`,
// each naming the file and the JSON pointer); fields read before an error keep their values.
bool ReadRecordAsset(std::string_view name, void* record, const engine::TypeInfo& type, engine::LoadResult& result,
                     bool* missing = nullptr);

template <typename T>
bool ReadRecordAsset(std::string_view name, T& record, engine::LoadResult& result, bool* missing = nullptr) {
    return ReadRecordAsset(name, &record, engine::TypeOf<T>(), result, missing);
}

}  // namespace game
